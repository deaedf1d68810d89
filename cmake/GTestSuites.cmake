# mf_add_gtest_suites(TARGET [TIMEOUT s] [LABELS l...] [ENVIRONMENT "A=1;B=2"])
#
# Registers one ctest test per GoogleTest suite of TARGET, named PROGRAM.SUITE (PROGRAM is the
# target without its "test_" prefix), each running that suite's cases in one process with
# --gtest_filter. Starting a sanitized game test program costs a third of a second, so a process
# per case spent more time starting than testing. The suites are listed when ctest runs (the
# listing is cached until the program changes), as gtest_discover_tests' PRE_TEST mode does.
set(MF_GTEST_SUITES_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/GTestSuitesAdd.cmake)

function(mf_add_gtest_suites target)
  cmake_parse_arguments(arg "" "TIMEOUT" "LABELS;ENVIRONMENT" ${ARGN})
  string(REGEX REPLACE "^test_" "" prefix ${target})
  set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites_include.cmake")
  set(list_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.txt")
  set(env "${arg_ENVIRONMENT}")
  file(GENERATE OUTPUT ${include_file} CONTENT
"set(MF_SUITES_PROGRAM \"$<TARGET_FILE:${target}>\")
set(MF_SUITES_PREFIX \"${prefix}\")
set(MF_SUITES_LIST \"${list_file}\")
set(MF_SUITES_TIMEOUT \"${arg_TIMEOUT}\")
set(MF_SUITES_LABELS \"${arg_LABELS}\")
set(MF_SUITES_ENVIRONMENT \"${env}\")
include(\"${MF_GTEST_SUITES_SCRIPT}\")
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()
