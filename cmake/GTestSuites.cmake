# One ctest entry per GoogleTest suite: a process start under the sanitizers costs far more than most
# cases, so a suite's cases share one process. A failure still names its case in the output, and
# `ctest -R Suite` picks a suite. The suites are listed when ctest starts (as gtest_discover_tests'
# PRE_TEST mode does), so adding a test needs no reconfigure.
#
# pp_add_gtest_suites(TARGET PREFIX [TIMEOUT S] [ENVIRONMENT VAR=VALUE...])
function(pp_add_gtest_suites target prefix)
  cmake_parse_arguments(arg "" "TIMEOUT" "ENVIRONMENT" ${ARGN})
  if(NOT arg_TIMEOUT)
    set(arg_TIMEOUT 300)
  endif()
  set(environment "${arg_ENVIRONMENT}")
  set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites_include.cmake")
  file(GENERATE OUTPUT "${include_file}" CONTENT
"set(pp_exe [==[$<TARGET_FILE:${target}>]==])
set(pp_prefix [==[${prefix}]==])
set(pp_timeout [==[${arg_TIMEOUT}]==])
set(pp_environment [==[${environment}]==])
set(pp_cmake [==[${CMAKE_COMMAND}]==])
set(pp_list_file [==[${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake]==])
include([==[${PROJECT_SOURCE_DIR}/cmake/GTestSuitesDiscover.cmake]==])
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
endfunction()
