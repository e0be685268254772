# `cpack -G DEB` from the build folder: a Debian package of what
# cmake/install.cmake installs, with /usr as its prefix.
set(ZARVIT_PACKAGE_MAINTAINER "zarvit maintainers <zarvit-maintainers@users.noreply.invalid>"
    CACHE STRING "Maintainer field of the packages: name <address>")

set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${ZARVIT_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "interpreters for a tiny line-oriented command language")
set(CPACK_PACKAGE_INSTALL_DIRECTORY ${PROJECT_NAME})
# Windows: `cpack -G ZIP` gives zarvit-VERSION-win64.zip, one folder of
# that name inside.
if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_SYSTEM_NAME win64)
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
else()
  set(CPACK_GENERATOR DEB)
endif()
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# CPack names this host's architecture; a cross build's programs are the
# target's.
if(CMAKE_CROSSCOMPILING AND CMAKE_SYSTEM_PROCESSOR STREQUAL "aarch64")
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE arm64)
endif()
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${ZARVIT_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION interpreters)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The long description; CPack puts the summary above it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "zarvit runs a program file named after itself (a link to it named hello
runs hello.txt from the current directory); mellox runs the program file at
the fixed DOS path C:\\BORLANDC\\BIN\\TEST.TXT, with drive C: mapped onto a
folder of the host; quipner shows which program file zarvit would run under
a given name.  Program lines start with a one-digit opcode that records
text, prints it, reads a typed word, moves text between two buffers or ends
the output line.")
# Depends from the shared libraries the programs actually link, as worked
# out by dpkg-shlibdeps (package dpkg-dev).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

# What Debian's policy asks of a package beyond the installed tree
# (copyright, changelog, compressed pages, no .comment sections) is done
# on the staged files by cmake/debian/stage.cmake, so that `cmake --install`
# keeps giving the plain tree.  Debian accepts only dynamically linked
# programs, so the stage refuses a static build (see ZARVIT_STATIC), and
# one without Debian's hardening flags (see ZARVIT_HARDENING).
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/debian/stage.cmake)
set(CPACK_ZARVIT_SOURCE_DIR ${PROJECT_SOURCE_DIR})
set(CPACK_ZARVIT_STATIC ${link_static})
set(CPACK_ZARVIT_HARDENED ${ZARVIT_HARDENING})
set(CPACK_ZARVIT_STRIP ${CMAKE_STRIP})
set(CPACK_ZARVIT_PROGRAMS zarvit mellox quipner)

# Values reach CPackConfig.cmake as written (the description holds backslashes).
set(CPACK_VERBATIM_VARIABLES ON)
include(CPack)
