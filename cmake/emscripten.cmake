# The web build (the `web` preset): Emscripten's own toolchain file, found
# beside the emcc on PATH, whether that is Debian's package or an emsdk.
find_program(ZARVIT_EMCC emcc)
if(NOT ZARVIT_EMCC)
  message(FATAL_ERROR "emcc not found on PATH (Debian: apt-get install emscripten)")
endif()
get_filename_component(emcc_dir "${ZARVIT_EMCC}" REALPATH)
get_filename_component(emcc_dir "${emcc_dir}" DIRECTORY)
include("${emcc_dir}/cmake/Modules/Platform/Emscripten.cmake")
