# Lists a test program's suites and writes one CTest test per suite into the
# file "out", named "<prefix><Suite>": each runs the program with
# --gtest_filter=<Suite>.* in the given working folder, headless. Run after each link of the program.
#
# One process per suite, not per test: each start of a sanitizer build maps
# and registers every instrumented global of a program of several hundred
# megabytes, which costs more than most tests take.
if(NOT program OR NOT out OR NOT workdir)
  message(FATAL_ERROR "AddTestSuites: program, out and workdir are required")
endif()

set(environment "SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy")
execute_process(COMMAND "${CMAKE_COMMAND}" -E env ${environment} "${program}" --gtest_list_tests
  WORKING_DIRECTORY "${workdir}"
  OUTPUT_VARIABLE listing
  ERROR_VARIABLE errors
  RESULT_VARIABLE result
  TIMEOUT 60)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "AddTestSuites: ${program} --gtest_list_tests failed (${result}):\n${errors}")
endif()

set(script "")
set(count 0)
string(REPLACE "\n" ";" lines "${listing}")
foreach(line IN LISTS lines)
  # A suite line starts in the first column and ends its name with a dot;
  # typed and parameterised suites add "  # TypeParam = ..." after it.
  if(line MATCHES "^([A-Za-z_][A-Za-z0-9_/]*)\\.")
    set(suite "${CMAKE_MATCH_1}")
    set(name "${prefix}${suite}")
    string(APPEND script
      "add_test([==[${name}]==] [==[${program}]==] [==[--gtest_filter=${suite}.*]==])\n"
      "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${workdir}]==]"
      " ENVIRONMENT [==[${environment}]==])\n")
    math(EXPR count "${count} + 1")
  endif()
endforeach()
if(count EQUAL 0)
  message(FATAL_ERROR "AddTestSuites: ${program} lists no test suite")
endif()
file(WRITE "${out}" "${script}")
