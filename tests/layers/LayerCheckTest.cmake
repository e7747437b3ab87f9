# The layer check on small trees made here, one case a tree: each names its files (an entry
# "a/B.cpp>c/D.h" is a file a/B.cpp that includes "c/D.h"; the included file is made too)
# and either PASS or a pattern the failing check must print.
# Run: cmake -DCHECK=cmake/CheckLayers.cmake -DWORK=DIR -P LayerCheckTest.cmake
cmake_minimum_required(VERSION 3.25)

set(failures 0)

function(make_tree root)
  file(REMOVE_RECURSE "${root}")
  file(MAKE_DIRECTORY "${root}")
  foreach(entry IN LISTS ARGN)
    if(entry MATCHES "^([^>]+)>(.+)$")
      set(path "${CMAKE_MATCH_1}")
      set(included "${CMAKE_MATCH_2}")
      file(WRITE "${root}/${path}" "// a source\n#include <vector>\n  #  include \"${included}\"\nint x;\n")
      get_filename_component(dir "${root}/${path}" DIRECTORY)
      get_filename_component(target "${dir}/${included}" ABSOLUTE)
      if(NOT EXISTS "${target}" AND NOT included MATCHES "^[.][.]/")
        set(target "${root}/${included}")
      endif()
      if(NOT EXISTS "${target}")
        file(WRITE "${target}" "#pragma once\n")
      endif()
    else()
      file(WRITE "${root}/${entry}" "int y;\n")
    endif()
  endforeach()
endfunction()

# run_check(NAME EXPECT PASS|pattern [README file] [EXTRA -D...] FILES entries...)
function(run_check name)
  cmake_parse_arguments(C "" "EXPECT;README" "FILES;EXTRA" ${ARGN})
  set(root "${WORK}/${name}")
  make_tree("${root}" ${C_FILES})
  if(NOT C_README)
    set(C_README "")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -DQEL_ROOT=${root} -DQEL_README=${C_README} ${C_EXTRA} -P ${CHECK}
                  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  string(REGEX REPLACE "[ \t\n]+" " " said "${out}${err}")
  if(C_EXPECT STREQUAL "PASS")
    if(NOT result EQUAL 0)
      message(SEND_ERROR "${name}: the check failed on an allowed tree:\n${out}${err}")
      math(EXPR failures "${failures} + 1")
    endif()
  elseif(result EQUAL 0)
    message(SEND_ERROR "${name}: the check passed, expected it to say: ${C_EXPECT}")
    math(EXPR failures "${failures} + 1")
  elseif(NOT said MATCHES "${C_EXPECT}")
    message(SEND_ERROR "${name}: the check failed without saying \"${C_EXPECT}\":\n${out}${err}")
    math(EXPR failures "${failures} + 1")
  endif()
  set(failures ${failures} PARENT_SCOPE)
endfunction()

# --- Includes ---------------------------------------------------------------------------------
run_check(engine_includes_game
  EXPECT "engine/Log.cpp includes \"game/LnGameMain.h\" of the layer game, but engine may include only engine"
  FILES engine/Log.cpp>game/LnGameMain.h)
run_check(rules_includes_game
  EXPECT "rules/QELCells.cpp includes \"game/LnGameMain.h\" of the layer game, but rules may include only rules and state data"
  FILES rules/QELCells.cpp>game/LnGameMain.h)
run_check(rules_includes_engine
  EXPECT "rules/QELDomino.cpp includes \"engine/Math.h\" of the layer engine"
  FILES rules/QELDomino.cpp>engine/Math.h)
run_check(state_data_includes_engine
  EXPECT "state/Ln_GlMbr.h includes \"engine/GameObject.h\" of the layer engine, but state data may include only state data"
  FILES state/Ln_GlMbr.h>engine/GameObject.h)
run_check(net_includes_engine
  EXPECT "net/Protocol.cpp includes \"engine/Log.h\" of the layer engine, but net may include only net, rules and state data"
  FILES net/Protocol.cpp>engine/Log.h)
run_check(server_includes_engine
  EXPECT "server/Lobby.cpp includes \"engine/Clock.h\" of the layer engine"
  FILES server/Lobby.cpp>engine/Clock.h)
run_check(ai_includes_net
  EXPECT "ai/QELAI.cpp includes \"net/Protocol.h\" of the layer net"
  FILES ai/QELAI.cpp>net/Protocol.h)
run_check(relative_include_climbs_out
  EXPECT "engine/internal/World.h includes \"../../game/LnGameMain.h\" of the layer game"
  FILES game/LnGameMain.h engine/internal/World.h>../../game/LnGameMain.h)
run_check(tools_include_tests
  EXPECT "tools/assetgen/Main.cpp includes \"tests/support/ProgramRun.h\" of the layer tests"
  FILES tools/assetgen/Main.cpp>tests/support/ProgramRun.h)
run_check(source_outside_every_layer
  EXPECT "extras/Thing.cpp belongs to no layer"
  FILES extras/Thing.cpp)
run_check(allowed_arrows
  EXPECT PASS
  FILES engine/Log.cpp>Log.h engine/internal/World.h>../GameObject.h state/Ln_GlMbrTexts.cpp>state/Ln_GlMbr.h
        rules/QELCells.cpp>state/Ln_GlMbr.h net/Match.cpp>rules/QELCells.h server/Lobby.cpp>net/Match.h
        server/Store.cpp>rules/QELCells.h game/LnGameMain.cpp>engine/GameObject.h game/Pieces.cpp>ai/QELAI.h
        app/main.cpp>scenes/Registry.h tools/selfplay/Main.cpp>game/LnGameMain.h tests/game/T.cpp>tests/support/S.h
        tests/engine/T.cpp>app/main.cpp engine/examples/Showcase.cpp>engine/GameObject.h
        engine/Audio.cpp>SDL_mixer_generated.h)
run_check(build_trees_are_not_read
  EXPECT PASS
  FILES build-test/CMakeCache.txt build-test/engine/Bad.cpp>game/LnGameMain.h
        out/CMakeCache.txt out/engine/Bad.cpp>game/LnGameMain.h)

# --- The README ---------------------------------------------------------------------------------
set(readme "${WORK}/README.md")
set(folders "| `engine/` | e |\n| `state/` | s |\n| `rules/` | r |\n| `game/` | g |\n")
set(marks_begin "<!-- layer line: written by cmake/CheckLayers.cmake from cmake/Layers.cmake -->\n")
set(marks_end "<!-- end of layer line -->\n")
set(tree_files engine/A.cpp state/B.cpp rules/C.cpp game/D.cpp)

file(WRITE "${readme}" "# R\n\n${folders}\n${marks_begin}an old line\n${marks_end}")
run_check(readme_with_a_stale_line README "${readme}"
  EXPECT "layer line is not the one cmake/Layers.cmake gives" FILES ${tree_files})
run_check(readme_line_written_anew README "${readme}" EXTRA -DQEL_WRITE_README=ON EXPECT PASS FILES ${tree_files})
run_check(readme_after_writing README "${readme}" EXPECT PASS FILES ${tree_files})
file(READ "${readme}" written)
string(REPLACE "\n" " " written_flat "${written}")   # the line is wrapped wherever its words fall
if(written MATCHES "an old line" OR NOT written_flat MATCHES "engine → state data → rules"
   OR NOT written_flat MATCHES "rules uses state data" OR NOT written MATCHES "^# R\n\n${folders}")
  message(SEND_ERROR "readme_line_written_anew: the layer line was not put in place of the old one:\n${written}")
  math(EXPR failures "${failures} + 1")
endif()

file(READ "${readme}" written)
string(REPLACE "| `rules/` | r |\n" "" without_rules "${written}")
file(WRITE "${readme}" "${without_rules}")
run_check(readme_without_a_folder_row README "${readme}"
  EXPECT "folder table has no row for `rules/`" FILES ${tree_files})

string(REPLACE "| `engine/` | e |\n" "" moved "${written}")
string(REPLACE "| `game/` | g |\n" "| `game/` | g |\n| `engine/` | e |\n" moved "${moved}")
file(WRITE "${readme}" "${moved}")
run_check(readme_rows_out_of_order README "${readme}"
  EXPECT "folder table lists `state/` before `engine/`" FILES ${tree_files})

file(WRITE "${readme}" "# R\n\n${folders}\n")
run_check(readme_without_marks README "${readme}" EXPECT "has no layer line between the marks" FILES ${tree_files})

if(failures GREATER 0)
  message(FATAL_ERROR "${failures} layer check case(s) failed")
endif()
message(STATUS "every layer check case passed")
