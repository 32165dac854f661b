# Read by ctest where a folder's tests are registered (cmake/test_suites.cmake writes the call),
# and by CMake for the pattern below.

# What GoogleTest prints when it ran cases and skipped every one: such a test is reported as
# skipped. CTest reports a test whose output matches as skipped even when it failed, so the
# pattern holds only where the summary ends with the skipped cases, no failure after them.
string(CONCAT PELMORAND_ALL_CASES_SKIPPED
       "\\[  PASSED  \\] 0 tests\\.\r?\n"
       "\\[  SKIPPED \\] [0-9]+ tests?, listed below:\r?\n"
       "(\\[  SKIPPED \\] [^\r\n]*\r?\n)*$")

function(pelmorand_register_test_suites)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "NAME;PROGRAM;LISTING;WORKING_DIRECTORY;TEST_FILTER"
                        "EMULATOR;PROPERTIES")
  if(NOT EXISTS "${arg_PROGRAM}")
    add_test("${arg_NAME}_NOT_BUILT" "${arg_PROGRAM}")
    return()
  endif()
  if("${arg_PROGRAM}" IS_NEWER_THAN "${arg_LISTING}")
    set(filter)
    if(arg_TEST_FILTER)
      set(filter "--gtest_filter=${arg_TEST_FILTER}")
    endif()
    execute_process(COMMAND ${arg_EMULATOR} "${arg_PROGRAM}" --gtest_list_tests ${filter}
                    WORKING_DIRECTORY "${arg_WORKING_DIRECTORY}" TIMEOUT 120
                    RESULT_VARIABLE status OUTPUT_VARIABLE listing ERROR_VARIABLE errors)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "${arg_PROGRAM} did not list its tests (${status}):\n${listing}${errors}")
    endif()
    # A suite's line names it and ends in a full stop (a typed suite's adds its type after two
    # spaces); its cases follow, indented by two.
    string(REPLACE "\r" "" listing "${listing}")
    string(REGEX REPLACE "\n  [^\n]*" "" listing "\n${listing}")
    string(REGEX REPLACE "\\.  #[^\n]*" "." listing "${listing}")
    string(REPLACE "\n" ";" lines "${listing}")
    set(suites)
    foreach(line ${lines})
      if(line MATCHES "^([^ ]+)\\.$")
        list(APPEND suites "${CMAKE_MATCH_1}")
      endif()
    endforeach()
    file(WRITE "${arg_LISTING}" "${suites}")
  endif()
  file(READ "${arg_LISTING}" suites)
  # A test is named after its program too: two programs may hold suites of the same name.
  foreach(suite ${suites})
    set(test "${arg_NAME}/${suite}")
    add_test("${test}" ${arg_EMULATOR} "${arg_PROGRAM}"
             "--gtest_filter=${suite}.*${arg_TEST_FILTER}")
    set_tests_properties("${test}" PROPERTIES WORKING_DIRECTORY "${arg_WORKING_DIRECTORY}"
                         SKIP_REGULAR_EXPRESSION "${PELMORAND_ALL_CASES_SKIPPED}"
                         ${arg_PROPERTIES})
  endforeach()
endfunction()
