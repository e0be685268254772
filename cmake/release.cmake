# The version is the project's (project() in CMakeLists.txt), and a release's
# date and notes are CHANGELOG.md's: this reads the date of the latest
# release there and writes the manual pages with both.  The package's
# changelog is made from CHANGELOG.md when it is packed
# (cmake/debian/stage.cmake), and the Windows resources and manifests take
# the version from here too (cmake/windows.cmake).
set(ZARVIT_BUG_ADDRESS "zarvit-maintainers@users.noreply.invalid" CACHE STRING
    "Where the manual pages tell users to report a bug")

set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/CHANGELOG.md)
file(STRINGS ${PROJECT_SOURCE_DIR}/CHANGELOG.md releases REGEX "^## \\[[0-9]")
list(GET releases 0 latest)
if(NOT latest MATCHES "^## \\[([^]]+)\\] - ([0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9])$")
  message(FATAL_ERROR "CHANGELOG.md: the latest release is not \"## [VERSION] - YYYY-MM-DD\": ${latest}")
endif()
set(ZARVIT_RELEASE_DATE ${CMAKE_MATCH_2})
# A test fails on it too (changelog_names_this_version); a warning here
# says it before the build.
if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
  message(WARNING "CHANGELOG.md's latest release is ${CMAKE_MATCH_1}, the project's version ${PROJECT_VERSION}")
endif()

set(ZARVIT_PAGES "")
foreach(page zarvit mellox quipner)
  configure_file(${PROJECT_SOURCE_DIR}/man/${page}.1.in ${PROJECT_BINARY_DIR}/man/${page}.1 @ONLY)
  list(APPEND ZARVIT_PAGES ${PROJECT_BINARY_DIR}/man/${page}.1)
endforeach()
