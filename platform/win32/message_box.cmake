# Message boxes: the system's own, modal until dismissed.
target_sources(pelmorand_platform PRIVATE ${CMAKE_CURRENT_LIST_DIR}/message_box.cpp)
target_link_libraries(pelmorand_platform PUBLIC user32)

add_executable(platform_message_box_tests
  ${CMAKE_CURRENT_LIST_DIR}/../tests/message_box_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/message_box_user.cpp)
target_link_libraries(platform_message_box_tests PRIVATE pelmorand_platform GTest::gtest_main)
pelmorand_add_test_suites(platform_message_box_tests)
