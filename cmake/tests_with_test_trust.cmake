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
  set_tests_properties(${name} PROPERTIES SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\] [0-9]+ test"
                                          ${ARGN})
  if(CMAKE_CROSSCOMPILING_EMULATOR)
    set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED emulator)
  endif()
endfunction()
