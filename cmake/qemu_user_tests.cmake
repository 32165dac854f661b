# Test programs of a Linux cross build run through qemu-user. On a busy machine an emulated
# program can take longer to list its tests than the five seconds discovery allows after a build,
# so the suites are listed when ctest starts, with time to spare.
function(gtest_discover_tests target)
  _gtest_discover_tests(${target} ${ARGN} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120)
endfunction()
