# Shared settings for every target built from the project's own code.

# The standard headers most of the project's files include. With VARNEL_PCH
# they are parsed once per build into a precompiled header, which the first
# library makes and the others reuse (they share every compile flag).
set(VARNEL_STD_PCH_HEADERS <algorithm> <array> <atomic> <cmath> <cstdint> <cstdio> <cstring>
  <functional> <memory> <mutex> <string> <vector>)

# Precompiles the given headers (C++ only) for target.
function(varnel_precompile target)
  set(headers "")
  foreach(header ${ARGN})
    list(APPEND headers "$<$<COMPILE_LANGUAGE:CXX>:${header}>")
  endforeach()
  target_precompile_headers(${target} PRIVATE ${headers})
endfunction()

function(varnel_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(VARNEL_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

include(VarnelGroups)

# A static library made of every source file under the given folders; a
# folder's "main.cpp" is a program entry and stays out of the library. With
# GROUPED its files compile in groups (VarnelGroups.cmake); a library whose
# files have compile settings of their own is not grouped.
function(varnel_library name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "GROUPED" "" "")
  set(sources "")
  foreach(dir ${arg_UNPARSED_ARGUMENTS})
    file(GLOB_RECURSE dir_sources CONFIGURE_DEPENDS
      "${PROJECT_SOURCE_DIR}/${dir}/*.cpp" "${PROJECT_SOURCE_DIR}/${dir}/*.c")
    list(APPEND sources ${dir_sources})
  endforeach()
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  if(NOT sources)
    set(sources "${PROJECT_BINARY_DIR}/empty_${name}.cpp")
    file(WRITE "${sources}" "")
  endif()
  if(arg_GROUPED)
    varnel_source_groups(${name} "${sources}" "${PROJECT_SOURCE_DIR}" "" sources)
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}" "${PROJECT_SOURCE_DIR}/client")
  target_link_libraries(${name} PUBLIC Threads::Threads)
  varnel_warnings(${name})
  if(arg_GROUPED AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${name} PRIVATE -Wno-subobject-linkage)
  endif()
  if(VARNEL_PCH)
    get_property(pch_owner GLOBAL PROPERTY VARNEL_LIBRARY_PCH)
    if(pch_owner)
      target_precompile_headers(${name} REUSE_FROM ${pch_owner})
    else()
      varnel_precompile(${name} ${VARNEL_STD_PCH_HEADERS})
      set_property(GLOBAL PROPERTY VARNEL_LIBRARY_PCH ${name})
    endif()
  endif()
endfunction()
