# Every chest of the demo opens where its key mark shows: a new game; after
# the village head's greeting the heroine is put on the village box, the
# rock's chest on the shore, the bedroom's chest and the shrine's chest on
# its flat stone in turn, and Z opens each (the game waits on its line in the
# event state); at the end every chest's flag says it is open.
include(${CMAKE_CURRENT_LIST_DIR}/AutoplayRun.cmake)
# frame:map:box
set(openings "2100:lakeside_village:shore_box" "2400:game_start_map:shore_chest"
             "2700:cunya_bedroom:bedroom_chest" "3000:lake_shrine:shrine_chest")
set(shots)
foreach(opening ${openings})
  string(REPLACE ":" ";" opening "${opening}")
  list(GET opening 0 frame)
  list(APPEND shots ${frame})
endforeach()
autoplay_on_demo_copy(FRAMES 3200 SHOTS ${shots} PREFIX chest)
expect_no_script_error()
foreach(opening ${openings})
  string(REPLACE ":" ";" opening "${opening}")
  list(GET opening 0 frame)
  list(GET opening 1 box_map)
  list(GET opening 2 box)
  heroine_report(${frame})
  expect("at frame ${frame} the ${box} of ${box_map} is not open" map STREQUAL "${box_map}"
         AND state STREQUAL "EVENT_SUB" AND out MATCHES "autoplay: flag _box:${box_map}:${box} 2")
  if(NOT EXISTS ${WORK}/chest_${frame}.png)
    message(FATAL_ERROR "no screenshot at frame ${frame}:\n${out}")
  endif()
endforeach()
expect("the run does not end in the field" out MATCHES "autoplay: 3200 frames, state FIELD")
