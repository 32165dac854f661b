# Windows, their classes and messages, the thread's queue, modal dialogs from the program's
# dialog templates, activation, top-level lookup and the common controls, on user32.
target_sources(pelmorand_platform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/common_controls.cpp
  ${CMAKE_CURRENT_LIST_DIR}/modal_dialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window_activation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window_classes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window_destruction.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window_lifecycle.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window_messages.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window_procedure.cpp)
target_link_libraries(pelmorand_platform PUBLIC user32 comctl32)

add_executable(platform_windows_tests ${CMAKE_CURRENT_LIST_DIR}/../tests/windows_test.cpp
                                      ${CMAKE_CURRENT_LIST_DIR}/tests/windows_test.cpp)
target_link_libraries(platform_windows_tests PRIVATE pelmorand_platform pelmorand_test_support
                      GTest::gtest_main)
# Activation belongs to the desktop, which every process shares: under Wine a window that another
# test shows meanwhile takes it, and the cases that expect a window of their own to be active
# fail. So these cases run alone.
pelmorand_add_test_suites(platform_windows_tests PROPERTIES RUN_SERIAL TRUE)
