# Cross-compiling for 64-bit Windows with MinGW-w64 on Debian (packages
# g++-mingw-w64-x86-64-posix and, to run the tests, wine64):
#   cmake --preset windows
# The posix flavour of the compiler is the one whose C++ runtime has
# std::thread and friends; the programs link it in statically either way.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(mingw_triple x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${mingw_triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${mingw_triple}-g++-posix)
set(CMAKE_RC_COMPILER ${mingw_triple}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${mingw_triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# CTest runs the Windows test programs under Wine.  The tests give each run
# the Wine prefix of the build folder, never the user's own.
find_program(ZARVIT_WINE NAMES wine wine64)
if(ZARVIT_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${ZARVIT_WINE})
endif()
