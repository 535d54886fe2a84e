# Run by ctest at its start (see GTestSuites.cmake): lists the suites of one test program and adds a
# test for each. The list is made again only when the program is newer than it.
if(NOT EXISTS "${pp_exe}")
  # Listed as a failing test, so that an unbuilt program is not a silent pass.
  add_test("${pp_prefix}NOT_BUILT" "${pp_exe}")
  return()
endif()
if(NOT EXISTS "${pp_list_file}" OR "${pp_exe}" IS_NEWER_THAN "${pp_list_file}")
  # Only listing: the leak check at exit has nothing of ours to find.
  execute_process(COMMAND "${pp_cmake}" -E env ASAN_OPTIONS=detect_leaks=0 "${pp_exe}" --gtest_list_tests
                  OUTPUT_VARIABLE listing RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    add_test("${pp_prefix}LIST_FAILED" "${pp_exe}" --gtest_list_tests)
    return()
  endif()
  set(content "")
  # The comments (parameter values) may hold brackets and semicolons, which a CMake list would not
  # split on as lines.
  string(REGEX REPLACE "#[^\n]*" "" listing "${listing}")
  string(REGEX REPLACE "[][;]" "" listing "${listing}")
  string(REPLACE "\n" ";" lines "${listing}")
  foreach(line IN LISTS lines)
    # Suites start in the first column ("Suite." or "Prefix/Suite/0.").
    if(line MATCHES "^([^ #][^ ]*)\\.")
      set(suite "${CMAKE_MATCH_1}")
      string(APPEND content
        "add_test([==[${pp_prefix}${suite}]==] [==[${pp_exe}]==] [==[--gtest_filter=${suite}.*]==] --gtest_brief=1)\n"
        "set_tests_properties([==[${pp_prefix}${suite}]==] PROPERTIES TIMEOUT ${pp_timeout}"
        " ENVIRONMENT [==[${pp_environment}]==] LABELS unit)\n")
    endif()
  endforeach()
  file(WRITE "${pp_list_file}" "${content}")
endif()
include("${pp_list_file}")
