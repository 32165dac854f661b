# The single-instance lock and the other instance it leads to.
target_sources(pelmorand_platform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/instance_lock.cpp
  ${CMAKE_CURRENT_LIST_DIR}/instance_lock_path.cpp
  ${CMAKE_CURRENT_LIST_DIR}/other_instance.cpp)
