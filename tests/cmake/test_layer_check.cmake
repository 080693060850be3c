# The layer check on the tree as it is (it must pass), and on a copy of the tree (WORK, never the
# checkout) with one change at a time planted: each against the layer order must fail, naming the
# file, the include and the two folders.
#   cmake -DSOURCE=<tree> -DWORK=<scratch folder> -P test_layer_check.cmake
cmake_minimum_required(VERSION 3.25)

set(failures "")

# Runs the check on `tree`; `rc` and `out` (standard output and error together) for the caller.
function(run_check tree rc out)
  execute_process(COMMAND ${CMAKE_COMMAND} -DTORVANE_LAYER_ROOT=${tree}
                          -P ${tree}/cmake/layer_check.cmake
                  RESULT_VARIABLE result OUTPUT_VARIABLE text ERROR_VARIABLE text)
  set(${rc} ${result} PARENT_SCOPE)
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

run_check(${SOURCE} rc out)
if(NOT rc EQUAL 0)
  list(APPEND failures "the tree itself fails the check:\n${out}")
endif()

# The copy: every folder of the tree but hidden ones and build folders.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(GLOB entries RELATIVE ${SOURCE} ${SOURCE}/*)
foreach(entry IN LISTS entries)
  if(entry MATCHES "^\\." OR EXISTS ${SOURCE}/${entry}/CMakeCache.txt)
    continue()
  endif()
  file(COPY ${SOURCE}/${entry} DESTINATION ${WORK})
endforeach()
run_check(${WORK} rc out)
if(NOT rc EQUAL 0)
  list(APPEND failures "the unchanged copy fails the check:\n${out}")
endif()

# file | text replaced ("+": none, the line is added at the end; "new": a new file) | the line
# planted | what the check must say ("PASS": that it passes).
set(cases
  # upward across several layers: the record access layer naming the note editor
  [[db/session.h|+|#include "note_editor.h"|db/session.h includes "note_editor.h" (editor/note_editor.h): db may not include editor]]
  # the same in angle brackets
  [[dates/date_text.cpp|+|#include <session.h>|dates/date_text.cpp includes "session.h" (db/session.h): dates may not include db]]
  # between two folders of one layer
  [[notes/note_read.cpp|+|#include "select_rules.h"|notes/note_read.cpp includes "select_rules.h" (resources/select_rules.h): notes may not include resources]]
  # the host into a suite library's own header
  [[host/main.cpp|+|#include "engine_state.h"|host/main.cpp includes "engine_state.h" (suite/kdb/engine_state.h): host may not include suite/kdb]]
  # a suite library into the host, by a path relative to the including file
  [[suite/clinical_record/record_text.cpp|+|#include "../../host/service_table.h"|suite/clinical_record/record_text.cpp includes "../../host/service_table.h" (host/service_table.h): suite/clinical_record may not include host]]
  # a header the note records keep for their own sources, from the layer above
  [[services/month_end.cpp|+|#include "note_internal.h"|services/month_end.cpp includes "note_internal.h" (notes/note_internal.h): note_internal.h is not among the headers notes exposes]]
  # the utility library's own header from the database tool, which builds on it
  [[suite/tools/tool_session.cpp|+|#include "password_hash.h"|suite/tools/tool_session.cpp includes "password_hash.h" (suite/plr/password_hash.h): password_hash.h is not among the headers suite/plr exposes]]
  # the table naming a header its folder does not have
  [[cmake/layers.txt|editor =|editor = note_editor.h note_viewer.h|cmake/layers.txt says editor exposes note_viewer.h, which editor does not have]]
  # a benchmark compiling against a test's header
  [[bench/kdb_bench.cpp|+|#include "data_dir.h"|bench/kdb_bench.cpp includes "data_dir.h" (tests/support/data_dir.h): bench may not include tests]]
  # a name two files of the product have
  [[resources/exam_select.h|new|#pragma once|host/service_table.cpp includes "exam_select.h", which names several files]]
  # a name a test and the product both have: the product's own includes still find the product's
  [[tests/support/file_table.h|new|#pragma once|PASS]]
  # a folder the table does not place
  [[gadgets/CMakeLists.txt|new|add_library(gadgets STATIC gadget.cpp)|gadgets has a CMakeLists.txt but no line in cmake/layers.txt]]
  # the table itself turned into a cycle
  [[cmake/layers.txt|platform:|platform: host|cmake/layers.txt has a cycle:]]
)

foreach(entry IN LISTS cases)
  string(REPLACE "|" ";" fields "${entry}")
  list(GET fields 0 file)
  list(GET fields 1 old)
  list(GET fields 2 line)
  list(GET fields 3 expected)
  set(path ${WORK}/${file})
  set(original "")
  if(old STREQUAL "new")
    get_filename_component(dir ${path} DIRECTORY)
    file(MAKE_DIRECTORY ${dir})
    file(WRITE ${path} "${line}\n")
  else()
    file(READ ${path} original)
    if(old STREQUAL "+")
      file(WRITE ${path} "${original}\n${line}\n")
    else()
      string(FIND "${original}" "\n${old}" at)
      if(at LESS 0)
        list(APPEND failures "${file} has no line \"${old}\" to replace: mend the case")
        continue()
      endif()
      string(REPLACE "\n${old}" "\n${line}" changed "${original}")
      file(WRITE ${path} "${changed}")
    endif()
  endif()

  run_check(${WORK} rc out)
  # CMake wraps a long message: compare with the line breaks and indents taken out.
  string(REGEX REPLACE "[ \t]*\n[ \t]*" " " flat "${out}")
  if(expected STREQUAL "PASS")
    if(NOT rc EQUAL 0)
      list(APPEND failures "planting \"${line}\" in ${file} should pass the check:\n${out}")
    endif()
  elseif(rc EQUAL 0)
    list(APPEND failures "planting \"${line}\" in ${file} passed the check")
  elseif(NOT flat MATCHES "layer check:")
    list(APPEND failures "planting \"${line}\" in ${file} failed, but not in the check:\n${out}")
  else()
    string(FIND "${flat}" "${expected}" at)
    if(at LESS 0)
      list(APPEND failures "planting \"${line}\" in ${file}: the check did not say\n  ${expected}\n"
                           "it said:\n${out}")
    endif()
  endif()

  if(old STREQUAL "new")
    file(REMOVE ${path})
    if(file MATCHES "/CMakeLists.txt$")
      file(REMOVE_RECURSE ${dir})
    endif()
  else()
    file(WRITE ${path} "${original}")
  endif()
endforeach()

file(REMOVE_RECURSE ${WORK})
if(failures)
  list(JOIN failures "\n" text)
  message(FATAL_ERROR "${text}")
endif()
list(LENGTH cases n)
message(STATUS "layer check: the tree passes, and each of ${n} planted changes gets its verdict")
