# Run by ctest (see GTestSuites.cmake): lists the suites of one test program and adds a test
# for each. A program that is not built yet adds one failing placeholder, so a missing build
# never passes silently.
if(NOT EXISTS "${MF_SUITES_PROGRAM}")
  add_test("${MF_SUITES_PREFIX}.NOT_BUILT" "${MF_SUITES_PROGRAM}")
  set_tests_properties("${MF_SUITES_PREFIX}.NOT_BUILT" PROPERTIES LABELS "${MF_SUITES_LABELS}")
  return()
endif()
if(NOT EXISTS "${MF_SUITES_LIST}" OR "${MF_SUITES_PROGRAM}" IS_NEWER_THAN "${MF_SUITES_LIST}")
  execute_process(COMMAND "${MF_SUITES_PROGRAM}" --gtest_list_tests
    OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE status TIMEOUT 120)
  if(NOT status EQUAL 0)
    message(WARNING "${MF_SUITES_PROGRAM} --gtest_list_tests failed (${status}): ${errors}")
    add_test("${MF_SUITES_PREFIX}.LISTING_FAILED" "${MF_SUITES_PROGRAM}" --gtest_list_tests)
    return()
  endif()
  file(WRITE "${MF_SUITES_LIST}" "${listing}")
endif()
file(STRINGS "${MF_SUITES_LIST}" lines)
foreach(line IN LISTS lines)
  # Suite lines start in column 0 and end with a dot (a parameterised one carries a comment).
  if(NOT line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
    continue()
  endif()
  set(suite "${CMAKE_MATCH_1}")
  set(name "${MF_SUITES_PREFIX}.${suite}")
  add_test("${name}" "${MF_SUITES_PROGRAM}" "--gtest_filter=${suite}.*")
  set_tests_properties("${name}" PROPERTIES
    TIMEOUT "${MF_SUITES_TIMEOUT}" LABELS "${MF_SUITES_LABELS}" ENVIRONMENT "${MF_SUITES_ENVIRONMENT}")
  if(suite MATCHES "^DISABLED_|/DISABLED_")
    set_tests_properties("${name}" PROPERTIES DISABLED TRUE)
  endif()
endforeach()
