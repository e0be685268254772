# Included by CTest after the discovered cases of differential_tests: gives
# each of them both its labels.  gtest_discover_tests (CMake 3.25) passes
# its PROPERTIES on as one flat list, so a list-valued one loses all but
# its first value there.
foreach(t IN LISTS differential_tests_TESTS)
  set_tests_properties("${t}" PROPERTIES LABELS "differential;scanpath")
endforeach()
