# Run by cpack once the files of a package are staged and before they are
# packed (CPACK_PRE_BUILD_SCRIPTS).  For the Debian package it turns the
# tree that `cmake --install` makes into the one Debian's policy asks for:
# the license as a machine-readable copyright file, a changelog made from
# CHANGELOG.md, manual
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

if(NOT CPACK_ZARVIT_HARDENED)
  message(FATAL_ERROR "zarvit: the programs of this build lack Debian's hardening flags, "
    "which lintian asks of a package: configure the package build with -DZARVIT_HARDENING=ON")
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

# The package's changelog is CHANGELOG.md's releases in Debian's form: one
# entry a release, one item a change, the text wrapped at 78 columns.
function(wrap text out)
  string(REGEX REPLACE "[ ]+" ";" words "${text}")
  set(lines "")
  set(line "  *")
  foreach(w IN LISTS words)
    string(LENGTH "${line} ${w}" n)
    if(n GREATER 78 AND NOT line MATCHES "^ *\\*?$")
      string(APPEND lines "${line}\n")
      set(line "   ")
    endif()
    string(APPEND line " ${w}")
  endforeach()
  set(${out} "${lines}${line}\n" PARENT_SCOPE)
endfunction()

# The day of the week of YYYY-MM-DD, as Debian's changelog dates name it.
function(weekday date out)
  string(REGEX MATCH "^([0-9]+)-0?([0-9]+)-0?([0-9]+)$" _ "${date}")
  set(y ${CMAKE_MATCH_1})
  set(m ${CMAKE_MATCH_2})
  set(d ${CMAKE_MATCH_3})
  set(t 0 3 2 5 0 3 5 1 4 6 2 4)
  if(m LESS 3)
    math(EXPR y "${y} - 1")
  endif()
  math(EXPR i "${m} - 1")
  list(GET t ${i} tm)
  math(EXPR w "(${y} + ${y} / 4 - ${y} / 100 + ${y} / 400 + ${tm} + ${d}) % 7")
  set(names Sun Mon Tue Wed Thu Fri Sat)
  list(GET names ${w} name)
  set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
  math(EXPR i "${CMAKE_MATCH_2} - 1")
  list(GET months ${i} month)
  if(d LESS 10)
    set(d "0${d}")
  endif()
  set(${out} "${name}, ${d} ${month} ${CMAKE_MATCH_1} 00:00:00 +0000" PARENT_SCOPE)
endfunction()

# The text's own semicolons would split CMake's list of lines: a byte of
# the same width stands for each until the text is written.
string(ASCII 31 semicolon)
file(READ "${CPACK_ZARVIT_SOURCE_DIR}/CHANGELOG.md" text)
string(REPLACE ";" "${semicolon}" text "${text}")
string(REPLACE "\n" ";" lines "${text}")
set(changelog "")
set(version "")
set(item "")
set(kind "")
macro(end_item)
  if(NOT item STREQUAL "")
    string(REPLACE "`" "" item "${item}")
    wrap("${kind}: ${item}" text)
    string(APPEND changelog "${text}")
  endif()
  set(item "")
endmacro()
macro(end_release)
  end_item()
  if(NOT version STREQUAL "")
    string(APPEND changelog "\n -- ${CPACK_DEBIAN_PACKAGE_MAINTAINER}  ${when}\n")
  endif()
  set(version "")
endmacro()
foreach(line IN LISTS lines)
  if(line MATCHES "^## ")
    end_release()
    if(line MATCHES "^## \\[([^]]+)\\] - ([0-9-]+)$")
      set(version ${CMAKE_MATCH_1})
      weekday(${CMAKE_MATCH_2} when)
      if(NOT changelog STREQUAL "")
        string(APPEND changelog "\n")
      endif()
      string(APPEND changelog "${CPACK_PACKAGE_NAME} (${version}) unstable; urgency=medium\n\n")
    endif()
  elseif(version STREQUAL "")
  elseif(line MATCHES "^### (.*)$")
    end_item()
    set(kind ${CMAKE_MATCH_1})
  elseif(line MATCHES "^- (.*)$")
    end_item()
    set(item "${CMAKE_MATCH_1}")
  elseif(line MATCHES "^  +(.*)$" AND NOT item STREQUAL "")
    string(APPEND item " ${CMAKE_MATCH_1}")
  endif()
endforeach()
end_release()
if(changelog STREQUAL "")
  message(FATAL_ERROR "zarvit: CHANGELOG.md holds no release")
endif()
string(REPLACE "${semicolon}" ";" changelog "${changelog}")
file(WRITE "${doc}/changelog" "${changelog}")
file(GLOB pages "${root}/share/man/man1/*.1")
foreach(f "${doc}/changelog" ${pages})
  run(gzip -9nf "${f}")
endforeach()

foreach(p ${CPACK_ZARVIT_PROGRAMS})
  run("${CPACK_ZARVIT_STRIP}" --remove-section=.comment --remove-section=.note "${root}/bin/${p}")
endforeach()

# lintian takes a program that imports a function glibc can fortify, and no
# fortified one, for one built without the flags.  quipner reaches no call
# that could be fortified: its one candidate, poll() on a single pollfd, is
# checked when it is compiled, and read() and getcwd() come with the host
# layer's other functions, which quipner links but never calls.
file(WRITE "${root}/share/lintian/overrides/${CPACK_PACKAGE_NAME}"
"# quipner calls no function that _FORTIFY_SOURCE could check at run time.
${CPACK_PACKAGE_NAME}: hardening-no-fortify-functions [usr/bin/quipner]
")
