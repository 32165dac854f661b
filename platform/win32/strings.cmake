# The platform's text services: the thread's last error and the system's texts of its numbers,
# the program's module and string table (the compiled resource script), and the ANSI code page.
target_sources(pelmorand_platform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/code_page.cpp
  ${CMAKE_CURRENT_LIST_DIR}/last_error.cpp
  ${CMAKE_CURRENT_LIST_DIR}/program_module.cpp
  ${CMAKE_CURRENT_LIST_DIR}/string_resources.cpp
  ${CMAKE_CURRENT_LIST_DIR}/system_error_texts.cpp)
# INTERFACE: the resources belong in each program, not in the library.
target_link_libraries(pelmorand_platform INTERFACE pelmorand_resources)

add_executable(platform_strings_tests
  ${CMAKE_CURRENT_LIST_DIR}/../tests/code_page_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/last_error_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/string_resources_test.cpp)
target_link_libraries(platform_strings_tests PRIVATE pelmorand_platform GTest::gtest_main)
pelmorand_add_test_suites(platform_strings_tests)
