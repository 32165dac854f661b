# Device facts: kernel version, processor type, OEM text, screen and work area.
target_sources(pelmorand_platform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/device.cpp
  ${CMAKE_CURRENT_LIST_DIR}/device_facts.cpp)

add_executable(platform_device_tests ${CMAKE_CURRENT_LIST_DIR}/../tests/device_test.cpp
                                     ${CMAKE_CURRENT_LIST_DIR}/tests/device_test.cpp)
target_link_libraries(platform_device_tests PRIVATE pelmorand_platform pelmorand_test_support
                      GTest::gtest_main)
pelmorand_add_test_suites(platform_device_tests)
