# Cross-compiling for aarch64 Linux with Debian's g++-aarch64-linux-gnu; the
# tests run under qemu-user (package qemu-user), which CTest puts in front of
# every test program, and which the process tests put in front of the
# programs they start.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(triple aarch64-linux-gnu)
set(CMAKE_C_COMPILER ${triple}-gcc)
set(CMAKE_CXX_COMPILER ${triple}-g++)

# Debian keeps the target's C library and loader here; the libraries of
# this host must never be linked by mistake.
set(ZARVIT_TARGET_ROOT /usr/${triple} CACHE PATH "Root of the aarch64 C library")
set(CMAKE_FIND_ROOT_PATH ${ZARVIT_TARGET_ROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# A full path: the process tests exec it themselves.
find_program(QEMU_AARCH64 qemu-aarch64 REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${QEMU_AARCH64} -L ${ZARVIT_TARGET_ROOT})
