# HTTP service on WinINet.
target_sources(pelmorand_platform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/internet_address.cpp
  ${CMAKE_CURRENT_LIST_DIR}/internet_api.cpp
  ${CMAKE_CURRENT_LIST_DIR}/internet_bounded_send.cpp
  ${CMAKE_CURRENT_LIST_DIR}/internet_cookies.cpp
  ${CMAKE_CURRENT_LIST_DIR}/internet_header_text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/internet_progress_meter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/internet_request.cpp
  ${CMAKE_CURRENT_LIST_DIR}/internet_requests.cpp
  ${CMAKE_CURRENT_LIST_DIR}/internet_response.cpp
  ${CMAKE_CURRENT_LIST_DIR}/internet_session.cpp
  ${CMAKE_CURRENT_LIST_DIR}/internet_timeouts.cpp)
target_link_libraries(pelmorand_platform PUBLIC wininet)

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
