# The layer check: every #include of every source file must stay in the including file's
# own folder, or point down the layer order of cmake/layers.txt (docs/architecture.md draws it)
# to a header the folder below exposes.
#
# At configure time the top CMakeLists.txt includes this file and calls
# torvane_check_layers(${CMAKE_SOURCE_DIR}); a test runs it as a script on a copy of the tree:
#   cmake -DTORVANE_LAYER_ROOT=<tree> -P cmake/layer_check.cmake
# Either way an include that runs against the order stops it with one line per include: the
# file, the include, the folder it lies in and the two folders.
#
# An include is resolved as the compiler would find it in this tree: a quoted one beside the
# including file, else (and one in angle brackets) the one file of the tree whose path ends in
# the included name (two such files in the product are an error of their own: the include must
# say which one). Names no file of the tree has (the system's, SQLite's, GoogleTest's) are not
# the check's business.

cmake_policy(VERSION 3.25)

# The table as variables in the caller: TL_FOLDERS (longest first); per folder F (by its id),
# TL_BELOW_<id>, the folders it builds on directly, and TL_EXPOSES_<id>, the headers the
# folders above may include ("*": all); TL_INSIDE, the folders that may include any header of
# the folders they build on.
macro(_tl_read_table root)
  set(TL_FOLDERS "")
  set(TL_INSIDE "")
  set(_tl_exposing "")
  set(_tl_table ${root}/cmake/layers.txt)
  if(NOT EXISTS ${_tl_table})
    message(FATAL_ERROR "layer check: ${_tl_table} is missing")
  endif()
  file(STRINGS ${_tl_table} _tl_lines)
  set(_tl_into "")  # the list a continuation line goes on
  foreach(_tl_line IN LISTS _tl_lines)
    string(REGEX REPLACE "#.*$" "" _tl_line "${_tl_line}")
    if(_tl_line MATCHES "^reaches inside:(.*)$")
      set(_tl_into TL_INSIDE)
      set(_tl_rest "${CMAKE_MATCH_1}")
    elseif(_tl_line MATCHES "^([A-Za-z0-9_./-]+):(.*)$")
      set(_tl_rest "${CMAKE_MATCH_2}")
      if(CMAKE_MATCH_1 IN_LIST TL_FOLDERS)
        message(FATAL_ERROR "layer check: ${_tl_table} lists ${CMAKE_MATCH_1} twice")
      endif()
      list(APPEND TL_FOLDERS ${CMAKE_MATCH_1})
      string(MAKE_C_IDENTIFIER "${CMAKE_MATCH_1}" _tl_id)
      set(TL_BELOW_${_tl_id} "")
      set(TL_EXPOSES_${_tl_id} "")
      set(_tl_into TL_BELOW_${_tl_id})
    elseif(_tl_line MATCHES "^([A-Za-z0-9_./-]+)[ \t]*=(.*)$")
      set(_tl_rest "${CMAKE_MATCH_2}")
      if(CMAKE_MATCH_1 IN_LIST _tl_exposing)
        message(FATAL_ERROR "layer check: ${_tl_table} says twice what ${CMAKE_MATCH_1} exposes")
      endif()
      list(APPEND _tl_exposing ${CMAKE_MATCH_1})
      string(MAKE_C_IDENTIFIER "${CMAKE_MATCH_1}" _tl_id)
      set(_tl_into TL_EXPOSES_${_tl_id})
    elseif(_tl_line MATCHES "^[ \t]+[^ \t]" AND NOT _tl_into STREQUAL "")
      set(_tl_rest "${_tl_line}")  # a continuation of the line above
    elseif(_tl_line MATCHES "^[ \t]*$")
      continue()
    else()
      message(FATAL_ERROR "layer check: ${_tl_table}: cannot read \"${_tl_line}\"")
    endif()
    string(STRIP "${_tl_rest}" _tl_rest)
    if(NOT _tl_rest STREQUAL "")
      string(REGEX REPLACE "[ \t]+" ";" _tl_rest "${_tl_rest}")
      list(APPEND ${_tl_into} ${_tl_rest})
    endif()
  endforeach()
  foreach(_tl_folder IN LISTS _tl_exposing TL_INSIDE)
    if(NOT _tl_folder IN_LIST TL_FOLDERS)
      message(FATAL_ERROR "layer check: ${_tl_table} names ${_tl_folder}, which has no line of "
                          "what it builds on")
    endif()
  endforeach()
  foreach(_tl_folder IN LISTS _tl_exposing)
    string(MAKE_C_IDENTIFIER "${_tl_folder}" _tl_id)
    foreach(_tl_header IN LISTS TL_EXPOSES_${_tl_id})
      if(NOT _tl_header STREQUAL "*" AND NOT EXISTS ${root}/${_tl_folder}/${_tl_header})
        message(FATAL_ERROR "layer check: ${_tl_table} says ${_tl_folder} exposes "
                            "${_tl_header}, which ${_tl_folder} does not have")
      endif()
    endforeach()
  endforeach()
  foreach(_tl_folder IN LISTS TL_FOLDERS)
    string(MAKE_C_IDENTIFIER "${_tl_folder}" _tl_id)
    foreach(_tl_below IN LISTS TL_BELOW_${_tl_id})
      if(NOT _tl_below STREQUAL "*" AND NOT _tl_below IN_LIST TL_FOLDERS)
        message(FATAL_ERROR "layer check: ${_tl_table}: ${_tl_folder} builds on ${_tl_below}, "
                            "which the table does not list")
      endif()
    endforeach()
  endforeach()
  # Longest first, so that a file belongs to the innermost listed folder around it.
  set(_tl_keyed "")
  foreach(_tl_folder IN LISTS TL_FOLDERS)
    string(LENGTH "${_tl_folder}" _tl_len)
    math(EXPR _tl_key "1000 - ${_tl_len}")
    list(APPEND _tl_keyed "${_tl_key}|${_tl_folder}")
  endforeach()
  list(SORT _tl_keyed)
  list(TRANSFORM _tl_keyed REPLACE "^[0-9]+\\|" "")
  set(TL_FOLDERS ${_tl_keyed})
endmacro()

# TL_REACH_<id>: every folder the folder builds on, directly or not ("*": all). A folder that
# reaches itself is a cycle in the table.
macro(_tl_reach)
  foreach(_tl_folder IN LISTS TL_FOLDERS)
    string(MAKE_C_IDENTIFIER "${_tl_folder}" _tl_id)
    set(_tl_seen "")
    set(_tl_todo ${TL_BELOW_${_tl_id}})
    while(_tl_todo)
      list(POP_FRONT _tl_todo _tl_next)
      if(_tl_next STREQUAL "*")
        set(_tl_seen "*")
        break()
      endif()
      if(_tl_next STREQUAL _tl_folder)
        message(FATAL_ERROR "layer check: cmake/layers.txt has a cycle: ${_tl_folder} builds "
                            "on itself")
      endif()
      if(NOT _tl_next IN_LIST _tl_seen)
        list(APPEND _tl_seen ${_tl_next})
        string(MAKE_C_IDENTIFIER "${_tl_next}" _tl_nid)
        list(APPEND _tl_todo ${TL_BELOW_${_tl_nid}})
      endif()
    endwhile()
    set(TL_REACH_${_tl_id} ${_tl_seen})
  endforeach()
endmacro()

# The listed folder a path (relative to the tree) lies in, or "" for none.
function(_tl_owner path out)
  foreach(folder IN LISTS TL_FOLDERS)
    string(FIND "${path}" "${folder}/" at)
    if(at EQUAL 0)
      set(${out} ${folder} PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${out} "" PARENT_SCOPE)
endfunction()

function(torvane_check_layers root)
  _tl_read_table(${root})
  _tl_reach()
  set(problems "")

  # Every folder with a CMakeLists.txt has a place in the order: a new folder cannot slip past.
  file(GLOB lists RELATIVE ${root} ${root}/*/CMakeLists.txt ${root}/*/*/CMakeLists.txt
       ${root}/*/*/*/CMakeLists.txt)
  foreach(list_file IN LISTS lists)
    get_filename_component(dir ${list_file} DIRECTORY)
    if(dir MATCHES "^\\." OR EXISTS ${root}/${dir}/CMakeCache.txt)
      continue()
    endif()
    string(REGEX MATCH "^[^/]+" top "${dir}")
    if(EXISTS ${root}/${top}/CMakeCache.txt)
      continue()  # a build folder inside the tree
    endif()
    _tl_owner("${dir}/" owner)
    if(owner STREQUAL "")
      string(CONCAT problem "${dir} has a CMakeLists.txt but no line in cmake/layers.txt: "
                            "give it its place in the layer order")
      list(APPEND problems "${problem}")
    endif()
  endforeach()

  # The tree's files, each with its folder, and an index by file name.
  set(files "")
  foreach(folder IN LISTS TL_FOLDERS)
    file(GLOB_RECURSE found RELATIVE ${root} ${root}/${folder}/*.h ${root}/${folder}/*.hpp
         ${root}/${folder}/*.c ${root}/${folder}/*.cpp ${root}/${folder}/*.rc
         ${root}/${folder}/*.inc)
    list(APPEND files ${found})
  endforeach()
  list(REMOVE_DUPLICATES files)
  foreach(file IN LISTS files)
    get_filename_component(name ${file} NAME)
    string(MAKE_C_IDENTIFIER "${name}" name_id)
    list(APPEND named_${name_id} ${file})
  endforeach()

  foreach(file IN LISTS files)
    _tl_owner(${file} from)
    string(MAKE_C_IDENTIFIER "${from}" from_id)
    if("*" IN_LIST TL_REACH_${from_id})
      continue()  # builds on everything: nothing to check
    endif()
    file(STRINGS ${root}/${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<][^\">]+[\">]")
    get_filename_component(here ${file} DIRECTORY)
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[\"<]([^\">]+)[\">].*$" "\\1" included
             "${line}")
      # A quoted name beside the including file first, as the compiler looks.
      set(beside "")
      if(line MATCHES "include[ \t]*\"")
        cmake_path(SET beside NORMALIZE "${here}/${included}")
      endif()
      if(beside AND beside IN_LIST files)
        set(target ${beside})
      else()
        get_filename_component(name ${included} NAME)
        string(MAKE_C_IDENTIFIER "${name}" name_id)
        set(target "")
        foreach(candidate IN LISTS named_${name_id})
          string(LENGTH "${candidate}" clen)
          string(LENGTH "/${included}" ilen)
          if(clen LESS ilen)
            continue()
          endif()
          math(EXPR start "${clen} - ${ilen}")
          string(SUBSTRING "${candidate}" ${start} -1 tail)
          if(tail STREQUAL "/${included}")
            list(APPEND target ${candidate})
          endif()
        endforeach()
        list(LENGTH target count)
        if(count GREATER 1)
          # Of several, the compiler can find only those in folders the file may build on.
          set(reachable "")
          foreach(candidate IN LISTS target)
            _tl_owner(${candidate} owner)
            if(owner STREQUAL from OR owner IN_LIST TL_REACH_${from_id})
              list(APPEND reachable ${candidate})
            endif()
          endforeach()
          list(LENGTH reachable n_reachable)
          if(n_reachable EQUAL 1)
            set(target ${reachable})
            set(count 1)
          endif()
        endif()
        if(count EQUAL 0)
          continue()  # the system's or a library's from outside the tree
        elseif(count GREATER 1)
          list(JOIN target ", " all)
          string(CONCAT problem "${file} includes \"${included}\", which names several "
                                "files (${all}): name it by its folder")
          list(APPEND problems "${problem}")
          continue()
        endif()
      endif()
      _tl_owner(${target} to)
      if(to STREQUAL from)
        continue()
      endif()
      if(NOT to IN_LIST TL_REACH_${from_id})
        string(CONCAT problem "${file} includes \"${included}\" (${target}): ${from} may "
                              "not include ${to}, which is not below it in the layer order")
        list(APPEND problems "${problem}")
        continue()
      endif()
      string(MAKE_C_IDENTIFIER "${to}" to_id)
      string(LENGTH "${to}/" skip)
      string(SUBSTRING "${target}" ${skip} -1 header)
      if(NOT from IN_LIST TL_INSIDE AND NOT "*" IN_LIST TL_EXPOSES_${to_id}
         AND NOT header IN_LIST TL_EXPOSES_${to_id})
        string(CONCAT problem "${file} includes \"${included}\" (${target}): ${header} is "
                              "not among the headers ${to} exposes; make it public there in "
                              "cmake/layers.txt, or leave it to ${to}'s own sources")
        list(APPEND problems "${problem}")
      endif()
    endforeach()
  endforeach()

  if(problems)
    list(LENGTH problems n)
    list(JOIN problems "\n  " text)
    message(FATAL_ERROR "layer check: ${n} include(s) against the layers of cmake/layers.txt "
                        "(docs/architecture.md draws them):\n  ${text}\n")
  endif()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE AND CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  if(NOT TORVANE_LAYER_ROOT)
    message(FATAL_ERROR "usage: cmake -DTORVANE_LAYER_ROOT=<tree> -P layer_check.cmake")
  endif()
  torvane_check_layers(${TORVANE_LAYER_ROOT})
  message(STATUS "layer check: every include of ${TORVANE_LAYER_ROOT} follows the layer order")
endif()
