# The single-instance named mutex.
target_sources(pelmorand_platform PRIVATE ${CMAKE_CURRENT_LIST_DIR}/instance.cpp)

# Its own main: the tests start copies of themselves as the other instances.
add_executable(platform_instance_tests
  ${CMAKE_CURRENT_LIST_DIR}/../tests/instance_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/instance_process.cpp)
target_link_libraries(platform_instance_tests PRIVATE pelmorand_platform GTest::gtest)
pelmorand_add_test_suites(platform_instance_tests)
