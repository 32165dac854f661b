# The single-instance lock and the other instance it leads to.
target_sources(pelmorand_platform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/instance_lock.cpp
  ${CMAKE_CURRENT_LIST_DIR}/instance_lock_path.cpp
  ${CMAKE_CURRENT_LIST_DIR}/other_instance.cpp)

# Its own main: the tests start copies of themselves as the other instances.
add_executable(platform_instance_tests
  ${CMAKE_CURRENT_LIST_DIR}/../tests/instance_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/instance_process.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/instance_lock_test.cpp)
target_link_libraries(platform_instance_tests PRIVATE pelmorand_platform pelmorand_test_support
  GTest::gtest)
pelmorand_add_test_suites(platform_instance_tests)
