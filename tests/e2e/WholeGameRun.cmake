# The demo played from the title to its ending by scripted input, in two
# programs over one save file: the first ties a new journey to record 1 and
# writes it at the bedroom's stone; the second takes record 1 up again, goes
# through the village (the village head's cut-scene with its choice, Natsume
# joining), beats the frogs and water spiders guarding the ferry and fights
# the river crab on the shrine island (whose strokes fill the tension gauge
# for the full-tension wave, let go with Z and X together), and rings the
# shrine's bell, whose closing scene keeps the journey's end in record 1 and
# goes back to the title, where pressing start begins a new journey. No map
# change is scripted: every one goes through a door.
include(${CMAKE_CURRENT_LIST_DIR}/AutoplayRun.cmake)
fresh_work()

# Runs autoplay in WORK/<name> over an optional save file; out is left in
# the caller's scope. The console must show no missing file and no failing
# script.
function(play name frames input shots)
  autoplay_in(DIR ${name} FRAMES ${frames} INPUT ${input} SHOTS ${shots} SAVE "${ARGN}")
  set(out "${out}" PARENT_SCOPE)
  expect_no_script_error("load\\(\\)がありません" "読み込めません" "見つかりません" "失敗")
endfunction()

# A screenshot against its reference under tests/fixtures/e2e.
function(expect_picture name frame)
  execute_process(COMMAND ${COMPARE} ${WORK}/${name}_${frame}.png ${REFERENCES}/whole_game_${frame}.png 24 0.005
    RESULT_VARIABLE rc OUTPUT_VARIABLE said)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "frame ${frame} differs from its reference: ${said}")
  endif()
endfunction()

# --- The first program: title, new game, record 1 chosen, saved at the bedroom's stone.
play(save 1600 ${SAVE_INPUT} "990;1300;1500")
heroine_report(990)
expect("the shore's stone ties the new journey to record 1" map STREQUAL "game_start_map" AND slot EQUAL 1)
heroine_report(1300)
expect("the door leads into the bedroom" map STREQUAL "cunya_bedroom" AND state STREQUAL "EVENT_MAIN")
saved_record(${WORK}/save/SaveData/SaveData)
string(JSON saved_map GET "${record}" playerData mapName)
set(out "${record}")
expect("record 1 holds the bedroom" key EQUAL 1 AND saved_map STREQUAL "cunya_bedroom")

# --- The second program over that save file, to the ending.
play(end 5600 ${END_INPUT} "950;1300;2450;3055;3200;3700;3780;4025;4620;5540" ${WORK}/save/SaveData/SaveData)
heroine_report(950)
expect("record 1 is taken up in the bedroom" map STREQUAL "cunya_bedroom" AND slot EQUAL 1)
heroine_report(1300)
expect("the bedroom's far door leads to the village, where the greeting starts"
       map STREQUAL "lakeside_village" AND state STREQUAL "EVENT_MAIN")
heroine_report(2450)
expect("Natsume has joined once the greeting is over" state STREQUAL "FIELD" AND companions EQUAL 1)
heroine_report(3055)
expect("she is at the ferry" map STREQUAL "lakeside_village" AND x GREATER 2150)
# The guards at the ferry are beaten: what is left of the bank's frogs and
# water spiders patrols further along it.
if(NOT out MATCHES "autoplay: frame 3055 heroine ([^\n]*)")
  message(FATAL_ERROR "no report at frame 3055:\n${out}")
endif()
string(REGEX MATCHALL " enemy -?[0-9]+" guards "${CMAKE_MATCH_1}")
foreach(guard ${guards})
  string(REGEX REPLACE " enemy " "" ex "${guard}")
  math(EXPR apart "${ex} - ${x}")
  expect("the ferry's guards are beaten (one ${apart} pixels from her)" apart GREATER 300 OR apart LESS -300)
endforeach()
# Natsume has followed her along the village to the jetty, rather than
# staying where she joined.
if(NOT out MATCHES "autoplay: frame 3055 heroine [^\n]* companion (-?[0-9]+) ")
  message(FATAL_ERROR "no companion at frame 3055:\n${out}")
endif()
math(EXPR apart "${CMAKE_MATCH_1} - ${x}")
expect("Natsume follows her to the ferry (${apart} pixels apart)" apart GREATER -450 AND apart LESS 450)
heroine_report(3200)
expect("the ferry crosses to the shrine island with Natsume" map STREQUAL "lake_shrine" AND companions EQUAL 1)
# The full-tension wave: the gauge filled by the fight, Z and X together.
foreach(frame 3700 3780)
  if(NOT out MATCHES "autoplay: frame ${frame} heroine [^\n]* tension ([0-9]+)/([0-9]+) state [A-Z_]+ skills [^\n]* 13:[^:]+:([0-9]+)")
    message(FATAL_ERROR "no tension or full-tension skill at frame ${frame}:\n${out}")
  endif()
  set(tension_${frame} ${CMAKE_MATCH_1})
  set(max_${frame} ${CMAKE_MATCH_2})
  set(waves_${frame} ${CMAKE_MATCH_3})
endforeach()
expect("the crab fight fills the tension gauge" tension_3700 EQUAL max_3700 AND waves_3700 EQUAL 0)
expect("Z and X at full tension let the wave go" waves_3780 EQUAL 1)
heroine_report(4025)
expect("she reaches the bell with strength left" map STREQUAL "lake_shrine" AND x GREATER 2050 AND hp GREATER 0
       AND state STREQUAL "FIELD")
heroine_report(4620)
expect("the closing scene plays" state STREQUAL "EVENT_MAIN")
expect("the lake's song plays at the end" out MATCHES "music sound/bgm/ending.ogg")
expect_picture(end 4620)
expect("after the ending the title comes back with its music"
       out MATCHES "music sound/bgm/ending[.]ogg.*autoplay: frame 48[0-9][0-9] music sound/oboe[.]ogg")
heroine_report(5540)
expect("from the title a new journey begins on the shore, without Natsume"
       map STREQUAL "game_start_map" AND slot EQUAL -1 AND state STREQUAL "FIELD" AND companions EQUAL 0)

saved_record(${WORK}/end/SaveData/SaveData)
string(JSON saved_map GET "${record}" playerData mapName)
string(JSON sang GET "${record}" flagData flags lake_sang)
string(JSON talked GET "${record}" flagData flags sonchou_talked)
set(out "${record}")
expect("record 1 keeps the journey's end on the shrine island"
       key EQUAL 1 AND saved_map STREQUAL "lake_shrine" AND sang EQUAL 1 AND talked EQUAL 1)
