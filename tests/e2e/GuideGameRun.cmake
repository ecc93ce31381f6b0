# Builds the guide's example game (docs/example, docs/making-a-game.md) as
# the guide does, from its sources, and plays it headless: the interface
# kit's pictures, sounds and font (the demo root's, which assetgen made from
# demo/assets), the game's own pictures and music by assetgen, its tables
# and scripts by gdtool. On the new game the fisher's event runs (its flag),
# the mud ball rolls up and hits the heroine (her hit points), her swing
# beats it (no enemy left), and the console holds nothing but what a
# healthy play prints.
include(${CMAKE_CURRENT_LIST_DIR}/AutoplayRun.cmake)
if(NOT EXISTS ${ROOT}/image OR NOT EXISTS ${ROOT}/font)
  message(FATAL_ERROR "no demo root at ${ROOT}: build the demo-root target")
endif()
file(REMOVE_RECURSE ${WORK})
set(game ${WORK}/pond)
file(MAKE_DIRECTORY ${game}/SaveData)
foreach(folder image sound font)
  file(COPY ${ROOT}/${folder} DESTINATION ${game})
endforeach()
foreach(step "${ASSETGEN};${EXAMPLE}/assets;${game}" "${GDTOOL};build;${EXAMPLE};${game}")
  execute_process(COMMAND ${step} RESULT_VARIABLE rc OUTPUT_VARIABLE step_out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${step} failed (${rc}):\n${step_out}\n${err}")
  endif()
endforeach()

set(last 659)
execute_process(COMMAND ${AUTOPLAY} --root . --frames 660 --input ${INPUT} --shot ${last}:${WORK}/end.png
  WORKING_DIRECTORY ${game} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "autoplay failed (${rc}):\n${out}\n${err}")
endif()
expect_scripts_inside_budget("${out}")

expect("the play ends in the field" out MATCHES "autoplay: 660 frames, state FIELD")
expect("the pond's music plays" out MATCHES "music sound/bgm/pond.ogg")
expect("the game-wide event taught the swing" out MATCHES "autoplay: flag first_skills 1")
expect("the fisher's event ran to its end" out MATCHES "autoplay: flag met_fisher 1")
heroine_report(${last})
expect("the mud ball reached and hit her" hp LESS 120 AND hp GREATER 0)
expect("her swing beat it" enemies EQUAL 0)

# Every line is one a healthy play prints: autoplay's reports, the map
# load's trace and the beaten mud ball's hit points.
string(REPLACE ";" "," text "${out}")
string(REPLACE "\n" ";" lines "${text}")
foreach(line ${lines})
  if(line STREQUAL "" OR line MATCHES "^autoplay: " OR line MATCHES "^マップgame_start_mapを読み込み中\\.\\.\\.$"
     OR line MATCHES "^imgtext : image/" OR line MATCHES "^BEGIN MAP " OR line STREQUAL "load end"
     OR line MATCHES "^泥玉\\(addres:[0-9a-fx]+\\)のHP == [0-9]+/30$")
    continue()
  endif()
  message(FATAL_ERROR "an unexpected console line: ${line}\n${out}")
endforeach()
