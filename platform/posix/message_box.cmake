# Message boxes, through a presenter that can be replaced; the terminal's by default.
target_sources(pelmorand_platform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/message_box.cpp
  ${CMAKE_CURRENT_LIST_DIR}/terminal_message_box.cpp)

add_executable(platform_message_box_tests ${CMAKE_CURRENT_LIST_DIR}/tests/message_box_test.cpp)
target_link_libraries(platform_message_box_tests PRIVATE pelmorand_platform GTest::gtest_main)
gtest_discover_tests(platform_message_box_tests)
