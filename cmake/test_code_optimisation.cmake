# Test code (what links GoogleTest, and everything under a tests folder) is built for debugging
# (-Og): at -O2 with the sanitizers GoogleTest's expanded cases took three times as long to
# compile, and at -O0 the tests' own loops over megabytes of data ran two to three times slower
# than at -Og. The program's own libraries keep the build type's optimisation, so the tests
# exercise the code as it ships.
# Test files are compiled eight to a unit: each one's cost is mostly GoogleTest's headers and
# their instantiations, which a unit then pays once (a third less compile time, measured), so
# names at namespace scope in one test file must not clash with another's of the same program.
function(pelmorand_debuggable_test_code directory)
  get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target ${targets})
    get_target_property(libraries ${target} LINK_LIBRARIES)
    get_target_property(type ${target} TYPE)
    if(libraries MATCHES "GTest::" OR
       (directory MATCHES "/tests(/|$)" AND NOT type STREQUAL "INTERFACE_LIBRARY"))
      target_compile_options(${target} PRIVATE "$<$<COMPILE_LANGUAGE:CXX>:-Og>")
      set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
    endif()
  endforeach()
  get_property(subdirectories DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
  foreach(subdirectory ${subdirectories})
    pelmorand_debuggable_test_code(${subdirectory})
  endforeach()
endfunction()
pelmorand_debuggable_test_code(${PROJECT_SOURCE_DIR})
