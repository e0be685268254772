# The Windows build's tests, all run under Wine on this Linux machine: the
# in-process tables as a Windows program, then the real programs and the zip
# from this side.  They share one Wine prefix in the build folder (never the
# user's ~/.wine) and one wineserver, started before the first of them and
# stopped after the last.
target_sources(unit_tests PRIVATE host_win_test.cpp)
# Wine finds no MinGW runtime DLLs, and a Windows machine has none either.
target_link_options(unit_tests PRIVATE -static)
target_link_options(differential_tests PRIVATE -static)
# A Windows parent that starts a program without one of its standard
# streams, for the process tests.
add_executable(nostd_win nostd_win.cpp)
target_link_options(nostd_win PRIVATE -static)
# What Windows reads of a program's version resource.
add_executable(verinfo_win verinfo_win.cpp)
target_link_libraries(verinfo_win PRIVATE version)
target_link_options(verinfo_win PRIVATE -static)

if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
  message(WARNING "No Wine found (Debian: wine64): the Windows tests are not registered")
  return()
endif()
list(GET CMAKE_CROSSCOMPILING_EMULATOR 0 wine)
find_program(WINESERVER wineserver)
if(NOT WINESERVER)
  message(WARNING "No wineserver found (Debian: wine): the Windows tests are not registered")
  return()
endif()

set(wine_env
  "WINEPREFIX=${PROJECT_BINARY_DIR}/wine-prefix"
  # No debugging chatter on standard error, which the tests compare, and
  # no offer to install .NET or a browser engine while the prefix is made.
  "WINEDEBUG=-all"
  "WINEDLLOVERRIDES=mscoree,mshtml,winemenubuilder.exe=d")

add_test(NAME wine_start
  COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/wine_prefix.sh start ${wine} ${WINESERVER})
add_test(NAME wine_stop
  COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/wine_prefix.sh stop ${wine} ${WINESERVER})
set_tests_properties(wine_start PROPERTIES FIXTURES_SETUP wine TIMEOUT 120)
set_tests_properties(wine_stop PROPERTIES FIXTURES_CLEANUP wine)

# The tables run as one test under the emulator, which CTest puts in front
# of the program; their own output names each failing case.
add_test(NAME unit_tests COMMAND unit_tests)
# Once more on the baseline path, where the loops also have an AVX2 build.
set(path_tests unit_tests)
if(avx2_loops)
  add_test(NAME unit_tests_on_the_baseline_path COMMAND unit_tests)
  list(APPEND path_tests unit_tests_on_the_baseline_path)
endif()

# The differential check likewise, as one test on each path.
add_test(NAME differential_tests COMMAND differential_tests)
list(APPEND path_tests differential_tests)
if(avx2_loops)
  add_test(NAME differential_tests_on_the_baseline_path COMMAND differential_tests)
  list(APPEND path_tests differential_tests_on_the_baseline_path)
endif()

add_test(NAME windows_programs
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/wine_test.sh ${wine}
          $<TARGET_FILE:zarvit> $<TARGET_FILE:mellox> $<TARGET_FILE:quipner>
          ${PROJECT_SOURCE_DIR}/examples ${CMAKE_CURRENT_BINARY_DIR}/wine-check
          $<TARGET_FILE:nostd_win>)

add_test(NAME windows_zip
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/zip_test.sh ${CMAKE_CPACK_COMMAND}
          ${PROJECT_BINARY_DIR} ${CMAKE_CURRENT_BINARY_DIR}/zip-check ${wine}
          ${CMAKE_COMMAND} ${PROJECT_VERSION} ${PROJECT_SOURCE_DIR})
set_tests_properties(windows_zip PROPERTIES TIMEOUT 120)

# The console's end of input needs a real console: script(1) (util-linux)
# gives the table a terminal, which Wine makes its console.
add_test(NAME windows_console
  COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/wine_console.sh ${wine} $<TARGET_FILE:unit_tests>)
set_tests_properties(windows_console PROPERTIES TIMEOUT 60)

set_tests_properties(${path_tests} windows_console windows_programs windows_zip PROPERTIES
  FIXTURES_REQUIRED wine)
set_tests_properties(wine_start wine_stop unit_tests differential_tests windows_programs windows_zip
  PROPERTIES ENVIRONMENT "${wine_env}")
set_tests_properties(differential_tests PROPERTIES LABELS differential TIMEOUT 300)
if(avx2_loops)
  set_tests_properties(unit_tests_on_the_baseline_path PROPERTIES
    ENVIRONMENT "${wine_env};ZARVIT_SIMD=sse2")
  set_tests_properties(differential_tests_on_the_baseline_path PROPERTIES
    ENVIRONMENT "${wine_env};ZARVIT_SIMD=sse2" LABELS differential TIMEOUT 300)
endif()
set_tests_properties(windows_console PROPERTIES ENVIRONMENT "${wine_env}")

# Each .exe runs on its own: it imports only Windows system DLLs.
add_test(NAME programs_import_only_system_dlls
  COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/check_imports.sh ${CMAKE_OBJDUMP}
          $<TARGET_FILE:zarvit> $<TARGET_FILE:mellox> $<TARGET_FILE:quipner>)

# Each .exe carries its version, description and license as Windows shows
# them in the file's properties.
add_test(NAME programs_carry_version_resources
  COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/check_verinfo.sh ${wine} $<TARGET_FILE:verinfo_win>
          ${PROJECT_VERSION} $<TARGET_FILE:zarvit> $<TARGET_FILE:mellox> $<TARGET_FILE:quipner>)
set_tests_properties(programs_carry_version_resources PROPERTIES
  FIXTURES_REQUIRED wine ENVIRONMENT "${wine_env}" TIMEOUT 120)
