# HTTP service on libcurl.
target_sources(pelmorand_platform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/internet_cookie_fields.cpp
  ${CMAKE_CURRENT_LIST_DIR}/internet_cookie_file.cpp
  ${CMAKE_CURRENT_LIST_DIR}/internet_cookie_jar.cpp
  ${CMAKE_CURRENT_LIST_DIR}/internet_cookie_line.cpp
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

# One suite for both layers; its TLS cases run apart, inside a trust made for the run.
add_executable(platform_internet_tests ${CMAKE_CURRENT_LIST_DIR}/../tests/internet_test.cpp
                                       ${CMAKE_CURRENT_LIST_DIR}/../tests/internet_decoding_test.cpp
                                       ${CMAKE_CURRENT_LIST_DIR}/../tests/internet_tls_test.cpp)
target_link_libraries(platform_internet_tests PRIVATE
  pelmorand_platform pelmorand_test_support GTest::gtest_main)
set(platform_internet_tls_cases "SecureRequestTest.*:*/CertificateFailureTest.*")
pelmorand_add_test_suites(platform_internet_tests TEST_FILTER "-${platform_internet_tls_cases}")
pelmorand_add_test_with_trust(platform_internet_tls platform_internet_tests
                              ENVIRONMENT "GTEST_FILTER=${platform_internet_tls_cases}")

# POSIX only: the cookie file. Its own main: each run is a copy of the test program.
add_executable(platform_cookie_file_tests
  ${CMAKE_CURRENT_LIST_DIR}/tests/cookie_file_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tests/instance_process.cpp)
target_link_libraries(platform_cookie_file_tests PRIVATE pelmorand_platform pelmorand_test_support
  GTest::gtest)
pelmorand_add_test_suites(platform_cookie_file_tests)
