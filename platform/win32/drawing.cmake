# GDI: memory contexts over 32-bit DIB sections, solid brushes and rectangle filling.
target_sources(pelmorand_platform PRIVATE ${CMAKE_CURRENT_LIST_DIR}/drawing.cpp)
target_link_libraries(pelmorand_platform PUBLIC gdi32 user32)

add_executable(platform_drawing_tests
  ${CMAKE_CURRENT_LIST_DIR}/../tests/drawing_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/system_context_test.cpp)
target_link_libraries(platform_drawing_tests PRIVATE pelmorand_platform GTest::gtest_main)
pelmorand_add_test_suites(platform_drawing_tests)
