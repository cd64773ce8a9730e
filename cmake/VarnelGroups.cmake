# Source files compile in groups: a group is one compile that includes up to
# eight files of one folder, so the headers they share (and the test
# framework's templates, for tests) are parsed once per group and not once per
# file. Each file keeps its own namespace-scope names (constants, helpers,
# fixtures), so two files that declare the same name go to different groups;
# the names are read from the lines that start in the first column. A file
# with a "using namespace" or a macro definition at file scope compiles alone,
# as does a file the caller names. Groups are made when CMake configures:
# after a new clash ("redefinition of ..."), rename the name or configure
# again. A target built from groups needs -Wno-subobject-linkage: a file's
# own types live in an anonymous namespace, and in a group the file is an
# included one.
set(VARNEL_GROUP_SIZE 8)

# Sets out to the names file declares at file scope, or to "ALONE" when the
# file must compile by itself.
function(varnel_declared_names file out)
  file(STRINGS "${file}" lines REGEX "^[#A-Za-z_]")
  set(names "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^(using namespace|#define)")
      set(${out} ALONE PARENT_SCOPE)
      return()
    elseif(line MATCHES "^(TEST|TYPED_TEST|INSTANTIATE_|MATCHER|ACTION|namespace|extern \"C\"|static_assert|public:|protected:|private:|#(include|if|ifdef|ifndef|elif|else|endif|pragma|undef))")
    elseif(line MATCHES "^enum" AND NOT line MATCHES "^enum (class|struct) ")
      # An unscoped enum's values are file-scope names too: read from its
      # one line, or the file compiles alone.
      if(NOT line MATCHES "}")
        set(${out} ALONE PARENT_SCOPE)
        return()
      endif()
      if(line MATCHES "^enum +([A-Za-z_][A-Za-z0-9_]*)")
        list(APPEND names "${CMAKE_MATCH_1}")
      endif()
      string(REGEX MATCHALL "[A-Za-z_][A-Za-z0-9_]* *[=,}]" values "${line}")
      foreach(value IN LISTS values)
        string(REGEX REPLACE " *[=,}]$" "" value "${value}")
        list(APPEND names "${value}")
      endforeach()
    elseif(line MATCHES "^(template *<[^>]*> *)?(struct|class|union|enum class|enum struct) +([A-Za-z_][A-Za-z0-9_]*)")
      list(APPEND names "${CMAKE_MATCH_3}")
    elseif(line MATCHES "^using +([A-Za-z_][A-Za-z0-9_]*) *=")
      list(APPEND names "${CMAKE_MATCH_1}")
    elseif(line MATCHES "^[^(={[]*::~?[A-Za-z_][A-Za-z0-9_]* *\\(")
      # A class member's definition ("void CFoo::Bar(") declares no name of
      # the file's own.
    elseif(line MATCHES "([A-Za-z_][A-Za-z0-9_]*) *[(={[]")
      list(APPEND names "${CMAKE_MATCH_1}")
    endif()
  endforeach()
  list(REMOVE_DUPLICATES names)
  set(${out} "${names}" PARENT_SCOPE)
endfunction()

# Sets out to the files target compiles for sources: one generated file per
# group, which includes the group's files by their path under base (so it
# reads the same in every clone, and base must be an include folder of the
# target), and the files that compile alone: those matching alone_regex and
# those varnel_declared_names marks.
function(varnel_source_groups target sources base alone_regex out)
  set(compiled "")
  set(folders "")
  foreach(src IN LISTS sources)
    if(alone_regex AND src MATCHES "${alone_regex}")
      list(APPEND compiled "${src}")
      continue()
    endif()
    varnel_declared_names("${src}" names)
    if(names STREQUAL "ALONE")
      list(APPEND compiled "${src}")
      continue()
    endif()
    get_filename_component(dir "${src}" DIRECTORY)
    string(MAKE_C_IDENTIFIER "${dir}" key)
    if(NOT DEFINED count_${key})
      list(APPEND folders ${key})
      set(count_${key} 0)
      file(RELATIVE_PATH rel_${key} "${base}" "${dir}")
      string(MAKE_C_IDENTIFIER "${rel_${key}}" label_${key})
    endif()
    set(chosen "")
    math(EXPR last "${count_${key}} - 1")
    foreach(g RANGE 0 ${last})
      if(last LESS 0)
        break()
      endif()
      list(LENGTH files_${key}_${g} size)
      if(size GREATER_EQUAL VARNEL_GROUP_SIZE)
        continue()
      endif()
      set(clash FALSE)
      foreach(n IN LISTS names)
        if(n IN_LIST names_${key}_${g})
          set(clash TRUE)
          break()
        endif()
      endforeach()
      if(NOT clash)
        set(chosen ${g})
        break()
      endif()
    endforeach()
    if(chosen STREQUAL "")
      set(chosen ${count_${key}})
      math(EXPR count_${key} "${count_${key}} + 1")
    endif()
    file(RELATIVE_PATH rel "${base}" "${src}")
    list(APPEND files_${key}_${chosen} "${rel}")
    list(APPEND names_${key}_${chosen} ${names})
  endforeach()
  foreach(key IN LISTS folders)
    math(EXPR last "${count_${key}} - 1")
    foreach(g RANGE 0 ${last})
      list(LENGTH files_${key}_${g} size)
      if(size EQUAL 1)
        # A group of one is the file itself.
        list(APPEND compiled "${base}/${files_${key}_${g}}")
        continue()
      endif()
      set(text "")
      foreach(rel IN LISTS files_${key}_${g})
        string(APPEND text "#include \"${rel}\"\n")
      endforeach()
      set(group_file "${CMAKE_CURRENT_BINARY_DIR}/groups/${target}/${label_${key}}_${g}.cpp")
      file(CONFIGURE OUTPUT "${group_file}" CONTENT "${text}" @ONLY)
      list(APPEND compiled "${group_file}")
    endforeach()
  endforeach()
  set(${out} "${compiled}" PARENT_SCOPE)
endfunction()
