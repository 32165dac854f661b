# UTF-16 text to and from the UTF-8 bytes of paths, files and the terminal.
target_sources(pelmorand_platform PRIVATE ${CMAKE_CURRENT_LIST_DIR}/text_encoding.cpp)

add_executable(platform_text_encoding_tests ${CMAKE_CURRENT_LIST_DIR}/tests/text_encoding_test.cpp)
target_link_libraries(platform_text_encoding_tests PRIVATE pelmorand_platform GTest::gtest_main)
pelmorand_add_test_suites(platform_text_encoding_tests)
