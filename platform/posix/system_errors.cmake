# The Windows error numbers of the failures that Linux reports with errno.
target_sources(pelmorand_platform PRIVATE ${CMAKE_CURRENT_LIST_DIR}/system_errors.cpp)
