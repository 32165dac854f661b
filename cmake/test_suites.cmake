# Each GoogleTest suite (one fixture's cases, or one parameter table's) runs as one CTest test,
# in a process of its own. A test process costs about a tenth of a second of CPU before its first
# case runs (the sanitizers' start and leak check, qemu-user, Wine), and the suites hold some 850
# cases in some 180 suites: one process per case spent a third of the suites' CPU time on that.
# The suites are listed when ctest starts, through the build's emulator where there is one, and
# listed again only when the program is newer than its list.
#   pelmorand_add_test_suites(TARGET [TEST_FILTER -PATTERN[:PATTERN...]] [PROPERTIES NAME VALUE...])
# TEST_FILTER leaves cases out, in GoogleTest's negative filter form; PROPERTIES apply to each
# suite's test.
include(${CMAKE_CURRENT_LIST_DIR}/register_test_suites.cmake)

function(pelmorand_add_test_suites target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "TEST_FILTER" "PROPERTIES")
  if(arg_TEST_FILTER AND NOT arg_TEST_FILTER MATCHES "^-")
    message(FATAL_ERROR "pelmorand_add_test_suites(${target}): TEST_FILTER must leave cases out")
  endif()
  set(properties ${arg_PROPERTIES})
  if(PELMORAND_TEST_EMULATOR_FIXTURE)
    list(APPEND properties FIXTURES_REQUIRED ${PELMORAND_TEST_EMULATOR_FIXTURE})
  endif()
  set(registration ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake)
  set(content "include([==[${PROJECT_SOURCE_DIR}/cmake/register_test_suites.cmake]==])\n")
  string(APPEND content "pelmorand_register_test_suites(\n")
  string(APPEND content "  NAME ${target}\n")
  string(APPEND content "  PROGRAM [==[$<TARGET_FILE:${target}>]==]\n")
  string(APPEND content "  LISTING [==[${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.txt]==]\n")
  string(APPEND content "  WORKING_DIRECTORY [==[${CMAKE_CURRENT_BINARY_DIR}]==]\n")
  string(APPEND content "  TEST_FILTER [==[${arg_TEST_FILTER}]==]\n")
  string(APPEND content "  EMULATOR")
  foreach(word ${CMAKE_CROSSCOMPILING_EMULATOR})
    string(APPEND content " [==[${word}]==]")
  endforeach()
  string(APPEND content "\n  PROPERTIES")
  foreach(word ${properties})
    string(APPEND content " [==[${word}]==]")
  endforeach()
  string(APPEND content ")\n")
  file(GENERATE OUTPUT ${registration} CONTENT "${content}")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${registration})
endfunction()

