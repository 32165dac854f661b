# Suites that need TLS servers run as one CTest test each inside
# tests/support/tls/with_test_trust.sh, which trusts a test authority made for the run in a mount
# namespace of the run's own and serves TLS fronts; where the machine allows no such namespace,
# every case skips and says why.
#   pelmorand_add_test_with_trust(NAME TARGET [PROPERTIES ...])
function(pelmorand_add_test_with_trust name target)
  set(command sh ${PROJECT_SOURCE_DIR}/tests/support/tls/with_test_trust.sh)
  if(CMAKE_CROSSCOMPILING_EMULATOR)
    list(APPEND command ${CMAKE_CROSSCOMPILING_EMULATOR})
  endif()
  add_test(NAME ${name} COMMAND ${command} $<TARGET_FILE:${target}>)
  set_tests_properties(${name} PROPERTIES SKIP_REGULAR_EXPRESSION
                                          "${PELMORAND_ALL_CASES_SKIPPED}"
                                          ${ARGN})
  if(CMAKE_CROSSCOMPILING_EMULATOR)
    set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED emulator)
  endif()
  # Wine's crypt32 reads the host's trusted roots once for all the processes of a prefix, in
  # whichever needs them first: run beside another such suite, with its own test authority, a
  # suite's first case was checked against the other's and failed with 12057 (authority
  # unknown). So under Wine one such suite runs at a time.
  if(WIN32)
    set_property(TEST ${name} APPEND PROPERTY RESOURCE_LOCK wine_trusted_roots)
  endif()
endfunction()
