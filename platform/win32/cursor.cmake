# The system's wait cursor and the thread's current cursor.
target_sources(pelmorand_platform PRIVATE ${CMAKE_CURRENT_LIST_DIR}/cursor.cpp)
target_link_libraries(pelmorand_platform PUBLIC user32)

add_executable(platform_cursor_tests ${CMAKE_CURRENT_LIST_DIR}/../tests/cursor_test.cpp)
target_link_libraries(platform_cursor_tests PRIVATE pelmorand_platform GTest::gtest_main)
pelmorand_add_test_suites(platform_cursor_tests)
