# Test programs of a cross build run through the toolchain's emulator (Wine, in the build tree's
# own prefix). One wine server lives for the whole test run: started before the first test and
# stopped after the last, so that each test does not pay for starting Wine's services anew. It
# keeps the desktop open all the while (tests/support/win32/desktop_keeper.cpp says why).
add_test(NAME emulator_start COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} --start-server
                                     $<TARGET_FILE:wine_desktop_keeper>)
add_test(NAME emulator_stop COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} --stop-server)
set_tests_properties(emulator_start PROPERTIES FIXTURES_SETUP emulator)
set_tests_properties(emulator_stop PROPERTIES FIXTURES_CLEANUP emulator)

# Every test needs the server.
set(PELMORAND_TEST_EMULATOR_FIXTURE emulator)
