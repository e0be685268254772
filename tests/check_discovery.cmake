# cmake -DCTEST=... -DBUILD=... -DEXES=a;b;c [-DEMULATOR=e;args] -P check_discovery.cmake
#
# Every GoogleTest case of the test programs EXES is one CTest test of the
# build folder BUILD, under its own GoogleTest name.  gtest_discover_tests
# reads the programs' listings line by line, so a printed value that ends
# in a backslash or holds a line end can merge two cases into one entry
# and drop the other; and a case named by its index says nothing of what
# it checks.
cmake_minimum_required(VERSION 3.25)
execute_process(COMMAND ${CTEST} --test-dir ${BUILD} -N --show-only=json-v1
  OUTPUT_VARIABLE json RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "ctest -N failed: ${status}")
endif()
string(JSON count LENGTH "${json}" tests)
# A cross build's test commands start with the emulator that runs them.
list(LENGTH EMULATOR at)
# The tests that run one case of one of the programs, by program, from one
# pass over the listing: each lookup parses all of it again.  A test that
# runs a whole program, with no filter for one case (as the runs on the
# baseline path do), registers no case.
math(EXPR last "${count} - 1")
math(EXPR after "${at} + 1")
foreach(i RANGE ${last})
  string(JSON command ERROR_VARIABLE none GET "${json}" tests ${i} command ${at})
  list(FIND EXES "${command}" k)
  if(k LESS 0)
    continue()
  endif()
  string(JSON filter ERROR_VARIABLE none GET "${json}" tests ${i} command ${after})
  if(filter MATCHES "^--gtest_filter=")
    string(JSON name GET "${json}" tests ${i} name)
    list(APPEND registered_${k} "${name}")
  endif()
endforeach()

set(problems "")
foreach(exe IN LISTS EXES)
  list(FIND EXES "${exe}" k)
  set(registered "${registered_${k}}")

  execute_process(COMMAND ${EMULATOR} ${exe} --gtest_list_tests OUTPUT_VARIABLE listing RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${exe} --gtest_list_tests failed: ${status}")
  endif()
  # A suite line ends in its dot; a case line is indented by two spaces.
  # What follows a name after spaces is the printed value.
  string(REGEX REPLACE "[ ]+#[^\n]*" "" listing "${listing}")
  string(REPLACE ";" "\\;" listing "${listing}")
  string(REPLACE "\n" ";" lines "${listing}")
  set(cases "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^  (.+)$")
      list(APPEND cases "${suite}${CMAKE_MATCH_1}")
    elseif(line MATCHES "^[^ ].*\\.$")
      set(suite "${line}")
    endif()
  endforeach()

  foreach(c IN LISTS cases)
    set(n 0)
    foreach(r IN LISTS registered)
      if(r STREQUAL c)
        math(EXPR n "${n} + 1")
      endif()
    endforeach()
    if(NOT n EQUAL 1)
      string(APPEND problems "${c}: registered ${n} times\n")
    endif()
    if(c MATCHES "/[0-9]+$")
      string(APPEND problems "${c}: named by its index, not by what it shows\n")
    endif()
  endforeach()
  foreach(r IN LISTS registered)
    if(NOT r IN_LIST cases)
      string(APPEND problems "${r}: a CTest test that is no GoogleTest case\n")
    endif()
  endforeach()
  if(NOT problems)
    message("${exe}: every case is one CTest test of its own name")
  endif()
endforeach()
if(problems)
  message(FATAL_ERROR "${problems}")
endif()
