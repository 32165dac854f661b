# Test code (what links GoogleTest, and everything under a tests folder) is built without
# optimisation: at -O2 with the sanitizers GoogleTest's expanded cases took about three times as
# long to compile as at -O0, and they run in a moment either way. The program's own libraries
# keep the build type's optimisation, so the tests exercise the code as it ships.
function(pelmorand_unoptimised_test_code directory)
  get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target ${targets})
    get_target_property(libraries ${target} LINK_LIBRARIES)
    get_target_property(type ${target} TYPE)
    if(libraries MATCHES "GTest::" OR
       (directory MATCHES "/tests(/|$)" AND NOT type STREQUAL "INTERFACE_LIBRARY"))
      target_compile_options(${target} PRIVATE "$<$<COMPILE_LANGUAGE:CXX>:-O0>")
    endif()
  endforeach()
  get_property(subdirectories DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
  foreach(subdirectory ${subdirectories})
    pelmorand_unoptimised_test_code(${subdirectory})
  endforeach()
endfunction()
pelmorand_unoptimised_test_code(${PROJECT_SOURCE_DIR})
