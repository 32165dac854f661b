# The registry: the system's own, through advapi32.
target_sources(pelmorand_platform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/registry_api.cpp
  ${CMAKE_CURRENT_LIST_DIR}/registry_keys.cpp
  ${CMAKE_CURRENT_LIST_DIR}/registry_subkeys.cpp
  ${CMAKE_CURRENT_LIST_DIR}/registry_values.cpp)

add_executable(platform_registry_tests
  ${CMAKE_CURRENT_LIST_DIR}/../tests/registry_enumeration_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/registry_keys_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/registry_values_test.cpp)
target_link_libraries(platform_registry_tests PRIVATE pelmorand_platform GTest::gtest_main)
pelmorand_add_test_suites(platform_registry_tests)
