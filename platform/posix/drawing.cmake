# Memory device contexts over 32-bit pixel surfaces, solid brushes and rectangle filling.
target_sources(pelmorand_platform PRIVATE ${CMAKE_CURRENT_LIST_DIR}/drawing.cpp)

add_executable(platform_drawing_tests
  ${CMAKE_CURRENT_LIST_DIR}/../tests/drawing_test.cpp)
target_link_libraries(platform_drawing_tests PRIVATE pelmorand_platform GTest::gtest_main)
pelmorand_add_test_suites(platform_drawing_tests)
