# The x86-64 build as it is, its tests run under qemu-user (package
# qemu-user) as a processor without AVX2: Nehalem, with SSE4.2 and POPCNT
# but no AVX.  CTest puts the emulator in front of every test program, and
# the process tests start the programs through it, so an AVX2 instruction
# outside the AVX2 path, or the AVX2 path taken where it is not there,
# stops the run with SIGILL.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

# A full path: the process tests exec it themselves.
find_program(QEMU_X86_64 qemu-x86_64 REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${QEMU_X86_64} -cpu Nehalem)
