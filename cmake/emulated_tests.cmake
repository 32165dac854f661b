# Test programs of a cross build run through the toolchain's emulator (Wine, in the build tree's
# own prefix). One wine server lives for the whole test run: started before the first test and
# stopped after the last, so that each test does not pay for starting Wine's services anew. It
# keeps the desktop open all the while (tests/support/win32/desktop_keeper.cpp says why).
add_test(NAME emulator_start COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} --start-server
                                     $<TARGET_FILE:wine_desktop_keeper>)
add_test(NAME emulator_stop COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} --stop-server)
set_tests_properties(emulator_start PROPERTIES FIXTURES_SETUP emulator)
set_tests_properties(emulator_stop PROPERTIES FIXTURES_CLEANUP emulator)

# Every folder registers its suites with gtest_discover_tests, as on Linux. Here the suites are
# listed when ctest starts rather than after each build, since a cold wine server can take longer
# than a build step may wait; and each test needs the server.
function(gtest_discover_tests target)
  set(arguments ${ARGN})
  list(FIND arguments PROPERTIES properties_at)
  if(properties_at EQUAL -1)
    list(APPEND arguments PROPERTIES FIXTURES_REQUIRED emulator)
  else()
    math(EXPR first_property "${properties_at} + 1")
    list(INSERT arguments ${first_property} FIXTURES_REQUIRED emulator)
  endif()
  _gtest_discover_tests(${target} ${arguments} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120)
endfunction()
