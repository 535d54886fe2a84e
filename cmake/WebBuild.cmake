# The web build's libraries: SDL2, SDL2_mixer, Bullet and SQLite built for WebAssembly from
# Debian's sources, and the header-only libraries, all in the prefix scripts/web-deps.sh fills.
# They stand in under the names the native build's packages give, so the rest of the build is
# the same for both.
set(POOLPARK_WEB_PREFIX "$ENV{POOLPARK_WEB_PREFIX}" CACHE PATH "The WebAssembly libraries' prefix")
set(PP_WEB_DEPS "${POOLPARK_WEB_PREFIX}/lib/cmake/PoolparkWebDeps.cmake")
if(NOT POOLPARK_WEB_PREFIX OR NOT EXISTS "${PP_WEB_DEPS}")
  message(FATAL_ERROR "no WebAssembly libraries at '${POOLPARK_WEB_PREFIX}': run scripts/web-deps.sh "
                      "and pass its prefix as POOLPARK_WEB_PREFIX (scripts/web.sh does both)")
endif()
include("${PP_WEB_DEPS}")

function(pp_web_alias name)
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  if(ARGN)
    target_link_libraries(${name} INTERFACE ${ARGN})
  endif()
endfunction()
pp_web_alias(PkgConfig::SQLITE3 ppweb::sqlite3)
pp_web_alias(PkgConfig::BULLET ppweb::bullet)
pp_web_alias(PkgConfig::SDL2 ppweb::sdl2)
pp_web_alias(PkgConfig::SDL2_MIXER ppweb::sdl2_mixer)
pp_web_alias(nlohmann_json::nlohmann_json ppweb::headers)
pp_web_alias(spdlog::spdlog ppweb::headers)
# No counterpart: the browser's fetch replaces cpp-httplib, its WebGL headers libepoxy, and the
# web build runs on one thread.
pp_web_alias(PkgConfig::HTTPLIB)
pp_web_alias(PkgConfig::EPOXY)
pp_web_alias(Threads::Threads)
set(PP_STB_INCLUDE "${POOLPARK_WEB_PREFIX}/include/stb")

# The page lands here, beside nothing else of the build.
set(POOLPARK_WEB_OUT "${CMAKE_SOURCE_DIR}/build/web" CACHE PATH "Where the web page is written")
set(POOLPARK_WEB_FONT "/usr/share/fonts/opentype/league-spartan/LeagueSpartan-Bold.otf"
    CACHE FILEPATH "The font packed into the page's data file")
set(POOLPARK_WEB_FONT_LICENCE "/usr/share/doc/fonts-league-spartan/copyright" CACHE FILEPATH "The font's licence")
