# Test code (what links GoogleTest, and everything under a tests folder) is built for debugging
# (-Og): at -O2 with the sanitizers GoogleTest's expanded cases took three times as long to
# compile, and at -O0 the tests' own loops over megabytes of data ran two to three times slower
# than at -Og. The program's own libraries keep the build type's optimisation, so the tests
# exercise the code as it ships.
# Test files are compiled eight to a unit: each one's cost is mostly GoogleTest's headers and
# their instantiations, which a unit then pays once (a third less compile time, measured), so
# names at namespace scope in one test file must not clash with another's of the same program.
# The headers themselves are compiled once for all test programs (a second or so less for each
# unit, measured).
function(pelmorand_debuggable_test_code directory)
  get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
  list(REMOVE_ITEM targets pelmorand_test_headers)
  # Compiled headers fit only where the same macros are defined: not in a folder that defines its
  # own (the platform layer sets Windows' header switches).
  get_property(folder_macros DIRECTORY ${directory} PROPERTY COMPILE_DEFINITIONS)
  foreach(target ${targets})
    get_target_property(libraries ${target} LINK_LIBRARIES)
    get_target_property(type ${target} TYPE)
    if(libraries MATCHES "GTest::" OR
       (directory MATCHES "/tests(/|$)" AND NOT type STREQUAL "INTERFACE_LIBRARY"))
      target_compile_options(${target} PRIVATE "$<$<COMPILE_LANGUAGE:CXX>:-Og>")
      set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
    endif()
    if(libraries MATCHES "GTest::" AND NOT folder_macros)
      target_precompile_headers(${target} REUSE_FROM pelmorand_test_headers)
    endif()
  endforeach()
  get_property(subdirectories DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
  foreach(subdirectory ${subdirectories})
    pelmorand_debuggable_test_code(${subdirectory})
  endforeach()
endfunction()

# What nearly every test file includes. CMake compiles headers for a target that has sources of
# the language, so this one has an empty source.
set(test_headers_source ${CMAKE_BINARY_DIR}/test_headers.cpp)
file(CONFIGURE OUTPUT ${test_headers_source} CONTENT "")
add_library(pelmorand_test_headers OBJECT ${test_headers_source})
target_link_libraries(pelmorand_test_headers PRIVATE GTest::gtest)
target_compile_options(pelmorand_test_headers PRIVATE "$<$<COMPILE_LANGUAGE:CXX>:-Og>")
target_precompile_headers(pelmorand_test_headers PRIVATE
  <gtest/gtest.h> <chrono> <cstdint> <filesystem> <functional> <map> <memory> <optional>
  <string> <string_view> <thread> <vector>)
pelmorand_debuggable_test_code(${PROJECT_SOURCE_DIR})
