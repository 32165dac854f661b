# The in-process window manager: classes, windows, messages, the thread's queue, modal dialogs
# from the program's dialog templates, activation and top-level lookup.
target_sources(pelmorand_platform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/common_controls.cpp
  ${CMAKE_CURRENT_LIST_DIR}/message_queue.cpp
  ${CMAKE_CURRENT_LIST_DIR}/modal_dialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window_activation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window_classes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window_lifecycle.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window_messages.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window_table.cpp)
target_link_libraries(pelmorand_platform PUBLIC pelmorand_resources)

add_executable(platform_windows_tests ${CMAKE_CURRENT_LIST_DIR}/../tests/windows_test.cpp)
target_link_libraries(platform_windows_tests PRIVATE pelmorand_platform pelmorand_test_support
                      GTest::gtest_main)
pelmorand_add_test_suites(platform_windows_tests)
