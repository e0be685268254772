# The page in a real browser: built with Emscripten in a build of its own
# (the web preset's), then driven by playwright-core in headless Chromium
# and Firefox.
# Each step exits 77, which CTest reports as skipped with the reason, when
# emcc, node, npm or the browser is missing.  The page is the same whatever
# this build's scanning path or checks, so only the plain native build runs
# them; a cross build has no browser to run them in.
if(CMAKE_CROSSCOMPILING OR SANITIZE OR BUILD_FUZZERS OR ZARVIT_PORTABLE)
  return()
endif()

# The native suites' tables, written out for the page to run.
add_executable(web_cases
  ${CMAKE_CURRENT_LIST_DIR}/test/cases_main.cpp
  ${CMAKE_CURRENT_LIST_DIR}/test/cases_zarvit.cpp
  ${CMAKE_CURRENT_LIST_DIR}/test/cases_mellox.cpp
  ${PROJECT_SOURCE_DIR}/tests/table.cpp)
target_link_libraries(web_cases PRIVATE testsupport zarvit_loop mellox_loop GTest::gtest)
target_include_directories(web_cases PRIVATE ${PROJECT_SOURCE_DIR}/tests)

set(web_check ${PROJECT_BINARY_DIR}/web-check)
add_test(NAME web_page_setup
  COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/test/setup.sh ${CMAKE_COMMAND} ${CMAKE_CPACK_COMMAND}
          ${PROJECT_SOURCE_DIR} ${web_check})
set_tests_properties(web_page_setup PROPERTIES
  SKIP_RETURN_CODE 77 TIMEOUT 600 FIXTURES_SETUP web_page)

# Each test: its name, its file in web/test, and for the tables the
# interpreter whose table it runs.  All run in Chromium; in Firefox
# (Debian's firefox-esr, over WebDriver BiDi) those where the engine
# matters most, the module, the worker, files and the console, not the
# page's own drawing and links, which take CI time for little.
set(web_tests_chromium console:console files:files trace:trace share:share stop:stop page:page
    zarvit_table:table:zarvit mellox_table:table:mellox)
set(web_tests_firefox console:console files:files stop:stop
    zarvit_table:table:zarvit mellox_table:table:mellox)
foreach(browser chromium firefox)
  set(prefix web_)
  if(browser STREQUAL "firefox")
    set(prefix web_firefox_)
  endif()
  foreach(t IN LISTS web_tests_${browser})
    string(REPLACE ":" ";" t "${t}")
    list(GET t 0 name)
    list(GET t 1 file)
    list(LENGTH t n)
    # The tables take longest: CTest starts the costliest first.
    set(table "")
    set(cost 10)
    if(n EQUAL 3)
      list(GET t 2 table)
      set(cost 30)
    endif()
    add_test(NAME ${prefix}${name}
      COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/test/run.sh ${web_check} ${file}.test.mjs)
    set_tests_properties(${prefix}${name} PROPERTIES
      SKIP_RETURN_CODE 77 TIMEOUT 300 COST ${cost} FIXTURES_REQUIRED web_page
      ENVIRONMENT "WEB_BROWSER=${browser};ZARVIT_EXE=$<TARGET_FILE:zarvit>;MELLOX_EXE=$<TARGET_FILE:mellox>;WEB_CASES=$<TARGET_FILE:web_cases>;CMAKE_COMMAND=${CMAKE_COMMAND};WEB_TABLE=${table}")
  endforeach()
endforeach()
