# Message boxes, through a presenter that can be replaced: a GTK dialog on a desktop, the toolkit
# loaded only when a box is shown; the terminal otherwise.
target_sources(pelmorand_platform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/gtk_display_probe.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gtk_library.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gtk_message_box.cpp
  ${CMAKE_CURRENT_LIST_DIR}/message_box.cpp
  ${CMAKE_CURRENT_LIST_DIR}/message_box_icon.cpp
  ${CMAKE_CURRENT_LIST_DIR}/terminal_message_box.cpp)
target_link_libraries(pelmorand_platform PRIVATE ${CMAKE_DL_LIBS})

add_executable(platform_message_box_tests
  ${CMAKE_CURRENT_LIST_DIR}/../tests/message_box_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/message_box_user.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/message_box_presenter_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/message_box_desktop_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/message_box_icon_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/message_box_unanswering_display_test.cpp)
target_link_libraries(platform_message_box_tests PRIVATE pelmorand_platform pelmorand_test_support
  GTest::gtest_main)
pelmorand_add_test_suites(platform_message_box_tests)
