# HTTP service on libcurl.
target_sources(pelmorand_platform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/internet_cookies.cpp
  ${CMAKE_CURRENT_LIST_DIR}/internet_errors.cpp
  ${CMAKE_CURRENT_LIST_DIR}/internet_handles.cpp
  ${CMAKE_CURRENT_LIST_DIR}/internet_progress_meter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/internet_request.cpp
  ${CMAKE_CURRENT_LIST_DIR}/internet_response.cpp
  ${CMAKE_CURRENT_LIST_DIR}/internet_session.cpp
  ${CMAKE_CURRENT_LIST_DIR}/internet_text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/internet_timeouts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/internet_tls_errors.cpp
  ${CMAKE_CURRENT_LIST_DIR}/internet_transfer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/internet_trust_store.cpp
  ${CMAKE_CURRENT_LIST_DIR}/internet_url.cpp)
target_link_libraries(pelmorand_platform PUBLIC CURL::libcurl)

add_executable(platform_internet_tests ${CMAKE_CURRENT_LIST_DIR}/tests/internet_test.cpp)
target_link_libraries(platform_internet_tests PRIVATE
  pelmorand_platform pelmorand_test_support GTest::gtest_main)
gtest_discover_tests(platform_internet_tests)

add_executable(platform_internet_tls_tests ${CMAKE_CURRENT_LIST_DIR}/../tests/internet_tls_test.cpp)
target_link_libraries(platform_internet_tls_tests PRIVATE
  pelmorand_platform pelmorand_test_support GTest::gtest_main)
pelmorand_add_test_with_trust(platform_internet_tls platform_internet_tls_tests)
