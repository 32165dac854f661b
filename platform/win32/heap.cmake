# Large blocks of memory straight from the system.
target_sources(pelmorand_platform PRIVATE ${CMAKE_CURRENT_LIST_DIR}/large_blocks.cpp)

add_executable(platform_heap_tests
  ${CMAKE_CURRENT_LIST_DIR}/../tests/heap_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/resident_memory.cpp)
target_link_libraries(platform_heap_tests PRIVATE pelmorand_platform GTest::gtest_main)
pelmorand_add_test_suites(platform_heap_tests)
