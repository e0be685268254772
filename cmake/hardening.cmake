# Debian's build flags for the Debian package: dpkg-buildflags with every
# hardening feature (fortified string and memory functions, the stack
# protector, read-only relocations, immediate binding), as lintian asks of
# a package's programs.  The build type's own flags come after these, so
# -O3 of a Release build stays: what changes is the hardening alone.
option(ZARVIT_HARDENING "Build with Debian's hardening flags from dpkg-buildflags, as the Debian package is" OFF)
if(ZARVIT_HARDENING)
  find_program(DPKG_BUILDFLAGS dpkg-buildflags)
  if(NOT DPKG_BUILDFLAGS)
    message(FATAL_ERROR "ZARVIT_HARDENING needs dpkg-buildflags (Debian: dpkg-dev)")
  endif()
  foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
    execute_process(
      COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
              ${DPKG_BUILDFLAGS} --get ${kind}
      OUTPUT_VARIABLE flags_${kind} OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "dpkg-buildflags --get ${kind}: ${status}")
    endif()
  endforeach()
  message(STATUS "Debian's hardening flags: ${flags_CPPFLAGS} ${flags_CXXFLAGS} ${flags_LDFLAGS}")
  string(APPEND CMAKE_CXX_FLAGS " ${flags_CPPFLAGS} ${flags_CXXFLAGS}")
  string(APPEND CMAKE_EXE_LINKER_FLAGS " ${flags_LDFLAGS}")
endif()
