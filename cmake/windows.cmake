# What the Windows build adds to the programs and the zip: a version
# resource in each .exe, the zip's text files with CR LF line ends (a short
# guide, the license, the changelog, the manual pages as text), and the
# winget and Scoop manifests that cpack writes beside the zip.
set(ZARVIT_HOMEPAGE "https://zarvit.invalid" CACHE STRING
    "The project's home page, for the winget and Scoop manifests")
set(ZARVIT_DOWNLOAD_URL "${ZARVIT_HOMEPAGE}/download/v${PROJECT_VERSION}" CACHE STRING
    "Where the release's zip is published: the manifests' download address, the zip's name appended")

# The copyright holders are LICENSE's.
file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE copyright REGEX "^Copyright \\(c\\) ")
list(GET copyright 0 copyright)
string(REGEX REPLACE "^Copyright \\(c\\) " "" COPYRIGHT "${copyright}")
string(REGEX REPLACE "^[0-9, -]+ " "" HOLDER "${COPYRIGHT}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE)

set(V1 ${PROJECT_VERSION_MAJOR})
set(V2 ${PROJECT_VERSION_MINOR})
set(V3 ${PROJECT_VERSION_PATCH})
foreach(entry
    "zarvit|zarvit: runs the program file named after itself"
    "mellox|mellox: runs the program file C:\\\\BORLANDC\\\\BIN\\\\TEST.TXT"
    "quipner|quipner: shows which program file zarvit runs under a name")
  string(REPLACE "|" ";" entry "${entry}")
  list(GET entry 0 NAME)
  list(GET entry 1 DESCRIPTION)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/windows/version.rc.in
                 ${PROJECT_BINARY_DIR}/${NAME}_version.rc @ONLY)
  target_sources(${NAME} PRIVATE ${PROJECT_BINARY_DIR}/${NAME}_version.rc)
endforeach()

# The zip's text files, written when the build runs.
set(zipdir ${PROJECT_BINARY_DIR}/zip)
configure_file(${PROJECT_SOURCE_DIR}/cmake/windows/README.txt.in ${zipdir}/README.lf @ONLY)
set(texts "README.txt|${zipdir}/README.lf|" "LICENSE.txt|${PROJECT_SOURCE_DIR}/LICENSE|"
          "CHANGELOG.txt|${PROJECT_SOURCE_DIR}/CHANGELOG.md|")
find_program(GROFF groff)
if(GROFF)
  foreach(page IN LISTS ZARVIT_PAGES)
    get_filename_component(n ${page} NAME)
    list(APPEND texts "doc/${n}.txt|${page}|${GROFF}")
  endforeach()
else()
  message(WARNING "No groff found (Debian: groff-base): the zip gets no manual pages")
endif()
set(ZARVIT_ZIP_TEXTS "")
foreach(t IN LISTS texts)
  string(REPLACE "|" ";" t "${t}")
  list(GET t 0 out)
  list(GET t 1 in)
  list(GET t 2 groff)
  add_custom_command(OUTPUT ${zipdir}/${out}
    COMMAND ${CMAKE_COMMAND} -DIN=${in} -DOUT=${zipdir}/${out} -DGROFF=${groff}
            -P ${PROJECT_SOURCE_DIR}/cmake/windows/textfile.cmake
    DEPENDS ${in} ${PROJECT_SOURCE_DIR}/cmake/windows/textfile.cmake
    VERBATIM)
  list(APPEND ZARVIT_ZIP_TEXTS ${zipdir}/${out})
endforeach()
add_custom_target(zip_texts ALL DEPENDS ${ZARVIT_ZIP_TEXTS})

set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/windows/manifests.cmake)
set(CPACK_ZARVIT_DOWNLOAD_URL ${ZARVIT_DOWNLOAD_URL})
set(CPACK_ZARVIT_HOMEPAGE ${ZARVIT_HOMEPAGE})
set(CPACK_ZARVIT_PUBLISHER ${HOLDER})
set(CPACK_ZARVIT_WINGET_ID ZarvitDevelopers.Zarvit)
