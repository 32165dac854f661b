# Files by path and the path of the running program.
target_sources(pelmorand_platform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/file_handles.cpp
  ${CMAKE_CURRENT_LIST_DIR}/file_read_buffers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/file_replacement.cpp
  ${CMAKE_CURRENT_LIST_DIR}/program_file_name.cpp)

add_executable(platform_files_tests
  ${CMAKE_CURRENT_LIST_DIR}/../tests/files_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/files_win32_test.cpp)
target_link_libraries(platform_files_tests PRIVATE pelmorand_platform pelmorand_test_support
  GTest::gtest_main)
pelmorand_add_test_suites(platform_files_tests)
