# What the MinGW-w64 toolchain files share; each names its processor and triplet, then includes
# this file.
set(CMAKE_SYSTEM_NAME Windows)

# The -posix thread model: std::thread and std::mutex exist only there.
set(CMAKE_C_COMPILER ${mingw_triplet}-gcc-posix)
set(CMAKE_CXX_COMPILER ${mingw_triplet}-g++-posix)
set(CMAKE_RC_COMPILER ${mingw_triplet}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${mingw_triplet})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Linked whole: without it every program needs libwinpthread-1.dll and the C++ runtime DLLs
# beside it, and dies without a word where they are missing.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)

# Test programs and discovery run under Wine, in a prefix that belongs to this build tree unless
# PELMORAND_WINE_PREFIX names another one: a 64-bit prefix runs 32-bit programs too, and making
# one costs more than a minute, so the test command lets the two Windows builds share one.
if(NOT PELMORAND_WINE_PREFIX)
  set(PELMORAND_WINE_PREFIX ${CMAKE_BINARY_DIR}/wine-prefix)
endif()
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/run-under-wine.sh
                                  ${PELMORAND_WINE_PREFIX})
