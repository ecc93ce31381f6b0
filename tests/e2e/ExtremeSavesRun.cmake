# Saves whose every stored number sits at an end of its type (written by
# extreme-saves, EXTREME): each record 1 is taken up at the shore stone and
# played on a copy of the demo root (the shore's frogs fought, every page of
# the game menu opened, the item page's first entry used). Each run must
# reach the shore with the record and the HUD must find a glyph for every
# figure it shows; in the sanitizer build any report fails the run. With
# the highest figures she strikes the frogs and stands (the lowest leave
# her 1 hit point, which a frog may take).
include(${CMAKE_CURRENT_LIST_DIR}/AutoplayRun.cmake)
fresh_work()
execute_process(COMMAND ${EXTREME} ${WORK}/saves RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the saves were not written (${rc}): ${err}")
endif()
# ENDS (comma-separated) plays only those saves: each test of
# tests/e2e/CMakeLists.txt plays one.
set(all_ends max min keys_max keys_min odd)
if(DEFINED ENDS)
  string(REPLACE "," ";" all_ends "${ENDS}")
endif()
foreach(ends ${all_ends})
  # Verbose: the enemies' hit points are a developer's trace.
  autoplay_in(DIR ${ends} FRAMES 3950 INPUT ${INPUT} SHOTS 2600 3900 SAVE ${WORK}/saves/${ends}/SaveData ARGS --verbose)
  heroine_report(2600)
  expect("${ends}: the record is played on the shore" slot EQUAL 1 AND map STREQUAL "game_start_map")
  expect("${ends}: the HUD has a glyph for every figure" NOT out MATCHES "という文字に対応する画像はありません")
  if(ends STREQUAL "max")
    expect("max: the frogs are struck" out MATCHES "のHP == ")
    expect("max: she stands after the fight" hp GREATER 0 AND out MATCHES "autoplay: 3950 frames, state FIELD")
  endif()
endforeach()
