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
  ${CMAKE_CURRENT_LIST_DIR}/registry_values.cpp
  ${CMAKE_CURRENT_LIST_DIR}/registry_wait_budget.cpp)
# Linked in where the static library is at hand: the updater starts anew for every update, and
# loading SQLite as a shared library (mapping it, resolving its symbols, relocating it) is a good
# part of that start.
find_library(PELMORAND_SQLITE_ARCHIVE NAMES libsqlite3.a)
if(PELMORAND_SQLITE_ARCHIVE)
  target_include_directories(pelmorand_platform PUBLIC ${SQLite3_INCLUDE_DIRS})
  target_link_libraries(pelmorand_platform PUBLIC ${PELMORAND_SQLITE_ARCHIVE} m Threads::Threads
    ${CMAKE_DL_LIBS})
else()
  target_link_libraries(pelmorand_platform PUBLIC SQLite::SQLite3)
endif()

add_executable(platform_registry_tests
  ${CMAKE_CURRENT_LIST_DIR}/../tests/registry_enumeration_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/registry_keys_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/registry_values_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/registry_hive_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/registry_processes_test.cpp)
target_link_libraries(platform_registry_tests PRIVATE pelmorand_platform pelmorand_test_support
  GTest::gtest_main)
pelmorand_add_test_suites(platform_registry_tests)
