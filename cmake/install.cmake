# Where `cmake --install` puts things.  Every destination is relative, so the
# prefix (--prefix, CMAKE_INSTALL_PREFIX, or the /usr of the .deb) decides.
# The build tree's `hello` link is a convenience for running the example in
# place and is not installed: a user makes links under names of their own.
include(GNUInstallDirs)

# `cmake --build build --target uninstall` takes away what the last
# `cmake --install` of the build folder put there.
get_filename_component(docroot ${CMAKE_INSTALL_DOCDIR} DIRECTORY)
set(shared_dirs ${CMAKE_INSTALL_BINDIR} ${CMAKE_INSTALL_DATAROOTDIR} ${CMAKE_INSTALL_MANDIR}
    ${CMAKE_INSTALL_MANDIR}/man1 ${docroot})
add_custom_target(uninstall
  COMMAND ${CMAKE_COMMAND} -DMANIFEST=${PROJECT_BINARY_DIR}/install_manifest.txt
          "-DSHARED=${shared_dirs}" -P ${PROJECT_SOURCE_DIR}/cmake/uninstall.cmake
  VERBATIM)

# Windows: one folder to unpack and put on PATH, the programs at its top,
# the examples, the guide, the license, the changelog and the manual pages
# beside them as Windows text files (cmake/windows.cmake).  No text file at
# the top may be named after a program: zarvit.exe there would run it.
if(WIN32)
  install(TARGETS zarvit mellox quipner RUNTIME DESTINATION .)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/ DESTINATION examples)
  install(DIRECTORY ${PROJECT_BINARY_DIR}/zip/ DESTINATION . FILES_MATCHING PATTERN "*.txt")
  return()
endif()

install(TARGETS zarvit mellox quipner
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

install(FILES ${ZARVIT_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

install(FILES ${PROJECT_SOURCE_DIR}/LICENSE
  DESTINATION ${CMAKE_INSTALL_DOCDIR})

install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/
  DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
