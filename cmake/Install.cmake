# Where an installed poolpark puts its files: the programs in bin/ (games/ in the Debian
# package, its Section games), the assets in share/poolpark/ (the programs look there first,
# relative to themselves), the icons in the hicolor theme, the menu entry and the AppStream
# metadata under the application's id, the man pages, and the copyright, changelog and the
# assets' origins in share/doc/poolpark/.
include(GNUInstallDirs)

set(POOLPARK_INSTALL_BINDIR "${CMAKE_INSTALL_BINDIR}" CACHE STRING
    "Where the programs are installed, relative to the prefix (games: Debian's games layout)")
option(POOLPARK_MANPAGES "Make man pages from the programs' --help with help2man, when it is there" ON)
set(PP_APP_ID org.poolpark.Poolpark)

set(PP_PROGRAMS poolpark-sim)
if(TARGET poolpark)
  list(APPEND PP_PROGRAMS poolpark)
endif()
install(TARGETS ${PP_PROGRAMS} RUNTIME DESTINATION ${POOLPARK_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/poolpark
        PATTERN "LICENSES.md" EXCLUDE)
foreach(size 16 22 24 32 48 64 128 256 512)
  install(FILES ${CMAKE_SOURCE_DIR}/assets/icons/poolpark-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME ${PP_APP_ID}.png)
endforeach()
install(FILES ${CMAKE_SOURCE_DIR}/packaging/${PP_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
configure_file(${CMAKE_SOURCE_DIR}/packaging/${PP_APP_ID}.metainfo.xml ${CMAKE_BINARY_DIR}/${PP_APP_ID}.metainfo.xml
               @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/${PP_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The documentation folder, as Debian lays it out: the machine-readable copyright, the
# changelog compressed (a native package's is changelog.gz) and the assets' origins.
configure_file(${CMAKE_SOURCE_DIR}/packaging/changelog.in ${CMAKE_BINARY_DIR}/doc/changelog @ONLY)
execute_process(COMMAND gzip -9nc ${CMAKE_BINARY_DIR}/doc/changelog
                OUTPUT_FILE ${CMAKE_BINARY_DIR}/doc/changelog.gz COMMAND_ERROR_IS_FATAL ANY)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/copyright ${CMAKE_BINARY_DIR}/doc/changelog.gz
              ${CMAKE_SOURCE_DIR}/assets/LICENSES.md
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

# Man pages (section 6, games) made from each program's own --help and --version.
find_program(HELP2MAN help2man)
if(POOLPARK_MANPAGES AND HELP2MAN)
  set(PP_MAN_NAME_poolpark "a casual 3D game: run a water park of four pools")
  set(PP_MAN_NAME_poolpark-sim "the poolpark game without a window, deterministic, for tests and balancing")
  set(PP_MAN_PAGES)
  foreach(prog ${PP_PROGRAMS})
    set(page ${CMAKE_BINARY_DIR}/man/${prog}.6.gz)
    add_custom_command(OUTPUT ${page}
      COMMAND ${CMAKE_COMMAND} -DHELP2MAN=${HELP2MAN} -DPROGRAM=$<TARGET_FILE:${prog}>
              "-DNAME=${PP_MAN_NAME_${prog}}" -DVERSION=${PROJECT_VERSION} -DOUT=${page} -P ${CMAKE_SOURCE_DIR}/cmake/ManPage.cmake
      DEPENDS ${prog} ${CMAKE_SOURCE_DIR}/cmake/ManPage.cmake
      COMMENT "man page ${prog}.6")
    list(APPEND PP_MAN_PAGES ${page})
  endforeach()
  add_custom_target(pp_man_pages ALL DEPENDS ${PP_MAN_PAGES})
  install(FILES ${PP_MAN_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
endif()

# A Debian package of the build: `cpack -G DEB`; scripts/package.sh builds it from the
# package preset with Debian's hardening flags.
set(CPACK_PACKAGE_NAME poolpark)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "casual 3D game: run a water park of four pools")
set(CPACK_PACKAGE_CONTACT "the poolpark developers <noreply@poolpark.org>")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://poolpark.org/")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Stripped programs: CPack splits each one's debug symbols off (so the programs are installed
# unstripped) into poolpark-dbgsym_<version>_<arch>.ddeb, found by build id.
set(CPACK_DEBIAN_DEBUGINFO_PACKAGE ON)
# The shared libraries the programs link are read off the binaries. The font is a file they
# open, and SDL2 and libepoxy load the OpenGL library at run time, so neither shows there.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-league-spartan")
if(TARGET poolpark)
  string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS ", libgl1")
endif()
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Run a water park of four pools: carry trash to the shredder, collect the money,\nunlock pools, and steer a vacuum robot to clean them. Includes poolpark-sim,\nthe same game without a window, for tests and balancing.")
include(CPack)
