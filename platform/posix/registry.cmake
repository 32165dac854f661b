# The registry: a hive in one SQLite file, shared by every process of the user.
target_sources(pelmorand_platform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/registry_database.cpp
  ${CMAKE_CURRENT_LIST_DIR}/registry_handles.cpp
  ${CMAKE_CURRENT_LIST_DIR}/registry_hive_open.cpp
  ${CMAKE_CURRENT_LIST_DIR}/registry_hive_path.cpp
  ${CMAKE_CURRENT_LIST_DIR}/registry_key_paths.cpp
  ${CMAKE_CURRENT_LIST_DIR}/registry_keys.cpp
  ${CMAKE_CURRENT_LIST_DIR}/registry_names.cpp
  ${CMAKE_CURRENT_LIST_DIR}/registry_shared_hive.cpp
  ${CMAKE_CURRENT_LIST_DIR}/registry_subkeys.cpp
  ${CMAKE_CURRENT_LIST_DIR}/registry_value_at_index.cpp
  ${CMAKE_CURRENT_LIST_DIR}/registry_values.cpp)
target_link_libraries(pelmorand_platform PUBLIC SQLite::SQLite3)

add_executable(platform_registry_tests
  ${CMAKE_CURRENT_LIST_DIR}/tests/registry_enumeration_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/registry_hive_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/registry_keys_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/registry_processes_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/registry_values_test.cpp)
target_link_libraries(platform_registry_tests PRIVATE pelmorand_platform GTest::gtest_main)
gtest_discover_tests(platform_registry_tests)
