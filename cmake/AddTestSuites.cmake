# Lists a test program's suites and writes CTest tests for them into the
# file "out". Run after each link of the program.
#
# Each suite gets a test "<prefix><Suite>" labelled "suite", which runs the
# program with --gtest_filter=<Suite>.* in the given working folder, headless:
# `ctest -R <Suite>` runs one suite by itself.
#
# The whole program also runs in batches "<prefix>batch<N>", labelled
# "batch", of up to 12 suites each in one process; an end-to-end suite (its
# name starts with "Gl") and one that runs the built program (its name holds
# "Program") run in batches of their own, of up to 3 of their tests each,
# since those take seconds to minutes a test and a whole long suite in one
# process would run past the test timeout on a slow machine.
# The test command runs the batches and not the suites (`ctest -LE suite`):
# each start of a sanitizer build maps and registers every instrumented
# global of a program of several hundred megabytes, and leak checking scans
# them again at exit, which costs more than most suites take.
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

set(batch_size 12)
set(script "")
set(count 0)
set(batches 0)
set(batch "")
set(batch_count 0)

# Appends a test named name that runs the program with filter, labelled label.
macro(add_program_test name filter label)
  string(APPEND script
    "add_test([==[${name}]==] [==[${program}]==] [==[--gtest_filter=${filter}]==])\n"
    "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${workdir}]==]"
    " ENVIRONMENT [==[${environment}]==] LABELS ${label})\n")
endmacro()

macro(close_batch)
  if(batch_count GREATER 0)
    add_program_test("${prefix}batch${batches}" "${batch}" batch)
    math(EXPR batches "${batches} + 1")
    set(batch "")
    set(batch_count 0)
  endif()
endmacro()

set(slow_batch_size 3)
set(slow_suite "")
set(slow_tests "")

# Writes the tests of the slow suite read last in batches of their own.
macro(close_slow_suite)
  if(NOT slow_suite STREQUAL "")
    set(saved "${batch}")
    set(saved_count ${batch_count})
    set(batch "")
    set(batch_count 0)
    foreach(test IN LISTS slow_tests)
      if(batch_count GREATER 0)
        string(APPEND batch ":")
      endif()
      string(APPEND batch "${slow_suite}.${test}")
      math(EXPR batch_count "${batch_count} + 1")
      if(batch_count EQUAL slow_batch_size)
        close_batch()
      endif()
    endforeach()
    close_batch()
    set(batch "${saved}")
    set(batch_count ${saved_count})
    set(slow_suite "")
    set(slow_tests "")
  endif()
endmacro()

string(REPLACE "\n" ";" lines "${listing}")
foreach(line IN LISTS lines)
  # A suite line starts in the first column and ends its name with a dot;
  # typed and parameterised suites add "  # TypeParam = ..." after it. Its
  # tests follow, indented, parameterised ones with "  # GetParam() = ...".
  if(line MATCHES "^([A-Za-z_][A-Za-z0-9_/]*)\\.")
    close_slow_suite()
    set(suite "${CMAKE_MATCH_1}")
    add_program_test("${prefix}${suite}" "${suite}.*" suite)
    math(EXPR count "${count} + 1")
    if(suite MATCHES "^([A-Za-z0-9_]+/)?Gl" OR suite MATCHES "Program")
      set(slow_suite "${suite}")
    else()
      if(batch_count GREATER 0)
        string(APPEND batch ":")
      endif()
      string(APPEND batch "${suite}.*")
      math(EXPR batch_count "${batch_count} + 1")
      if(batch_count EQUAL batch_size)
        close_batch()
      endif()
    endif()
  elseif(NOT slow_suite STREQUAL "" AND line MATCHES "^  ([A-Za-z0-9_/]+)")
    list(APPEND slow_tests "${CMAKE_MATCH_1}")
  endif()
endforeach()
close_slow_suite()
close_batch()
if(count EQUAL 0)
  message(FATAL_ERROR "AddTestSuites: ${program} lists no test suite")
endif()
file(WRITE "${out}" "${script}")
