# Every chest of the demo opens where its key mark shows: a new game tied to
# record 1 at the shore's stone; after the village head's greeting the
# heroine is put on the village box, the rock's chest on the shore, the
# bedroom's chest and the shrine's chest on its flat stone in turn, and Z
# opens each (the game waits on its line in the event state); at the end
# every chest's flag says it is open.
include(${CMAKE_CURRENT_LIST_DIR}/AutoplayRun.cmake)
# frame:map:box
set(openings "2400:lakeside_village:shore_box" "2700:game_start_map:shore_chest"
             "3000:cunya_bedroom:bedroom_chest" "3300:lake_shrine:shrine_chest")
set(shots)
foreach(opening ${openings})
  string(REPLACE ":" ";" opening "${opening}")
  list(GET opening 0 frame)
  list(APPEND shots ${frame})
endforeach()
autoplay_on_demo_copy(FRAMES 3500 SHOTS ${shots} PREFIX chest)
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
  # Nothing in the boxes (nor the village head's gift before them) is eaten
  # on the spot at full strength: the message log at the lower left shows
  # no green "... を食べて…回復した！" line.
  pixels_of(${WORK}/chest_${frame}.png 0 600 420 120 100 255 100 40 eaten)
  expect("at frame ${frame} the log says something was eaten (${eaten} green pixels)" eaten EQUAL 0)
endforeach()
expect("the run does not end in the field" out MATCHES "autoplay: 3500 frames, state FIELD")
