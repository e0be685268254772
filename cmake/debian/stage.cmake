# Run by cpack once the files of a package are staged and before they are
# packed (CPACK_PRE_BUILD_SCRIPTS).  For the Debian package it turns the
# tree that `cmake --install` makes into the one Debian's policy asks for:
# the license as a machine-readable copyright file, a changelog, manual
# pages compressed with `gzip -9n` (no name, no time stamp, so that the
# package can be rebuilt bit for bit) and programs without the .comment
# section that strip leaves in.  Other generators get the tree as it is.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()

if(CPACK_ZARVIT_STATIC)
  message(FATAL_ERROR "zarvit: the programs of this build are linked statically, which "
    "Debian does not accept in a package: configure the package build with -DZARVIT_STATIC=OFF")
endif()

set(root "${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
set(doc "${root}/share/doc/${CPACK_PACKAGE_NAME}")

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    list(JOIN ARGN " " command)
    message(FATAL_ERROR "zarvit: ${command}: ${status}")
  endif()
endfunction()

# LICENSE gives the copyright lines, and its text from "Permission" on
# becomes the body of the one Files paragraph: every line indented, the
# empty ones written as " ." as the format requires.
file(READ "${CPACK_ZARVIT_SOURCE_DIR}/LICENSE" license)
string(REGEX MATCHALL "Copyright \\(c\\) [^\n]+" holders "${license}")
list(TRANSFORM holders REPLACE "^Copyright \\(c\\) " "")
list(JOIN holders "\n " holders)
string(FIND "${license}" "Permission " at)
if(holders STREQUAL "" OR at LESS 0)
  message(FATAL_ERROR "zarvit: LICENSE has no copyright line or no license text")
endif()
string(SUBSTRING "${license}" ${at} -1 body)
string(STRIP "${body}" body)
string(REPLACE "\n\n" "\n.\n" body "${body}")
string(REPLACE "\n" "\n " body " ${body}")
file(REMOVE "${doc}/LICENSE")
file(WRITE "${doc}/copyright"
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: ${CPACK_PACKAGE_NAME}

Files: *
Copyright: ${holders}
License: Expat
${body}
")

file(COPY_FILE "${CPACK_ZARVIT_SOURCE_DIR}/cmake/debian/changelog" "${doc}/changelog")
file(GLOB pages "${root}/share/man/man1/*.1")
foreach(f "${doc}/changelog" ${pages})
  run(gzip -9nf "${f}")
endforeach()

foreach(p ${CPACK_ZARVIT_PROGRAMS})
  run("${CPACK_ZARVIT_STRIP}" --remove-section=.comment --remove-section=.note "${root}/bin/${p}")
endforeach()
