# Shared settings for every target built from the project's own code.

function(varnel_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(VARNEL_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# A static library made of every source file under the given folders; a
# folder's "main.cpp" is a program entry and stays out of the library.
function(varnel_library name)
  set(sources "")
  foreach(dir ${ARGN})
    file(GLOB_RECURSE dir_sources CONFIGURE_DEPENDS
      "${PROJECT_SOURCE_DIR}/${dir}/*.cpp" "${PROJECT_SOURCE_DIR}/${dir}/*.c")
    list(APPEND sources ${dir_sources})
  endforeach()
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  if(NOT sources)
    set(sources "${PROJECT_BINARY_DIR}/empty_${name}.cpp")
    file(WRITE "${sources}" "")
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}" "${PROJECT_SOURCE_DIR}/client")
  target_link_libraries(${name} PUBLIC Threads::Threads)
  varnel_warnings(${name})
endfunction()
