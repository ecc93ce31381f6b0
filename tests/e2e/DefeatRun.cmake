# The heroine's defeat on a copy of the demo root: she waits among the
# shore's creatures until her hit points reach 0; the field stops, she lies
# down, the screen darkens and a choice is offered; taking it goes back to the title,
# and pressing start there begins a journey anew on the shore, with her
# strength back. A second run ties the journey to record 1 at the shore's
# stone first, which writes the record: the defeat then offers to go on from
# it, and taking that puts her back by the stone, with the shore's music.
include(${CMAKE_CURRENT_LIST_DIR}/AutoplayRun.cmake)
set(shots 2600 2760 2950 3650)
autoplay_on_demo_copy(FRAMES 3700 SHOTS ${shots} PREFIX defeat)
expect_no_script_error()

foreach(frame ${shots})
  if(NOT out MATCHES "autoplay: frame ${frame} heroine (-?[0-9]+) -?[0-9]+ [A-Za-z]+ hp ([0-9]+) [^\n]* tension [0-9]+/[0-9]+ state ([A-Z_]+)")
    message(FATAL_ERROR "no report at frame ${frame}:\n${out}")
  endif()
  set(x_${frame} ${CMAKE_MATCH_1})
  set(hp_${frame} ${CMAKE_MATCH_2})
  set(state_${frame} ${CMAKE_MATCH_3})
endforeach()
expect("she is still fighting" state_2600 STREQUAL "FIELD" AND hp_2600 GREATER 0)
expect("at 0 hit points the field stops" state_2760 STREQUAL "EVENT_MAIN" AND hp_2760 EQUAL 0)
expect("the choice waits" state_2950 STREQUAL "EVENT_MAIN")
foreach(frame 2760 2950)
  expect("at frame ${frame} the defeated heroine lies down" out MATCHES "autoplay: frame ${frame} heroine [^\n]* motion down.png")
endforeach()
# She lies in sight below the question at the screen's centre (the screen
# shows her 360 + camera y - her y from its top; the question ends at 402).
if(NOT out MATCHES "autoplay: frame 2950 heroine -?[0-9]+ (-?[0-9]+) [A-Za-z]+ hp [0-9]+ camera -?[0-9]+ (-?[0-9]+) ")
  message(FATAL_ERROR "no report at frame 2950:\n${out}")
endif()
math(EXPR lying_at "360 + ${CMAKE_MATCH_2} - ${CMAKE_MATCH_1}")
expect("while she chooses she lies below the question (at screen y ${lying_at})" lying_at GREATER 470 AND lying_at LESS 640)
expect("the choice goes back to the title and its music"
       out MATCHES "autoplay: frame 30[0-9][0-9] music sound/oboe.ogg")
expect("from the title the journey begins anew by the door with her strength back"
       state_3650 STREQUAL "FIELD" AND hp_3650 GREATER 100 AND x_3650 LESS 200)

foreach(frame ${shots})
  if(NOT EXISTS ${WORK}/defeat_${frame}.png)
    message(FATAL_ERROR "no screenshot at frame ${frame}:\n${out}")
  endif()
endforeach()

# --- Defeat on a journey tied to record 1 at the shore's stone.
autoplay_in(DIR record FRAMES 3700 INPUT ${CMAKE_CURRENT_LIST_DIR}/defeat_record_input.txt SHOTS 3300 3650
            PREFIX defeat_record)
expect_no_script_error()
heroine_report(3300)
expect("she falls on a journey tied to record 1" hp EQUAL 0 AND slot EQUAL 1 AND state STREQUAL "EVENT_MAIN")
heroine_report(3650)
expect("the first choice goes on from record 1 by the shore's stone, not from the title"
       map STREQUAL "game_start_map" AND slot EQUAL 1 AND state STREQUAL "FIELD" AND hp GREATER 100
       AND x GREATER 250 AND x LESS 350 AND NOT out MATCHES "autoplay: frame 3[0-9][0-9][0-9] music sound/oboe.ogg")
expect("the shore's music comes back" out MATCHES "autoplay: frame 33[0-9][0-9] music sound/bgm/lake.ogg")
