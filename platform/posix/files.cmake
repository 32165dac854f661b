# Files by path and the path of the running program.
target_sources(pelmorand_platform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/file_descriptors.cpp
  ${CMAKE_CURRENT_LIST_DIR}/file_handles.cpp
  ${CMAKE_CURRENT_LIST_DIR}/file_leftovers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/file_paths.cpp
  ${CMAKE_CURRENT_LIST_DIR}/file_reading.cpp
  ${CMAKE_CURRENT_LIST_DIR}/file_replacement.cpp
  ${CMAKE_CURRENT_LIST_DIR}/program_file_name.cpp
  ${CMAKE_CURRENT_LIST_DIR}/replacement_names.cpp)

# The replacement cases come first: one needs a process that has made no replacement yet, since
# the first one leaves the file size signal ignored for the process's life.
add_executable(platform_files_tests
  ${CMAKE_CURRENT_LIST_DIR}/tests/file_replacement_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../tests/files_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/files_posix_test.cpp)
target_link_libraries(platform_files_tests PRIVATE pelmorand_platform pelmorand_test_support
  GTest::gtest_main)
pelmorand_add_test_suites(platform_files_tests)
