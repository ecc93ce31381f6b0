# The demo played from the title to its ending by scripted input, in two
# programs over one save file: the first ties a new journey to record 1 and
# writes it at the bedroom's stone; the second takes record 1 up again, goes
# through the village (the village head's cut-scene with its choice, Natsume
# joining), fights the frogs at the ferry and the river crab on the shrine
# island, and rings the shrine's bell, whose closing scene keeps the journey's
# end in record 1 and goes back to the title, where pressing start begins a
# new journey. No map change is scripted: every one goes through a door.
if(NOT EXISTS ${ROOT}/GameData)
  message(FATAL_ERROR "no demo root at ${ROOT}: build the demo-root target")
endif()
file(REMOVE_RECURSE ${WORK})

function(expect what)
  if(NOT (${ARGN}))
    message(FATAL_ERROR "${what}:\n${out}")
  endif()
endfunction()

# Runs autoplay in WORK/<name> over an optional save file; out is left in
# the caller's scope. The console must show no missing file and no failing
# script.
function(play name frames input shots)
  file(COPY ${ROOT}/ DESTINATION ${WORK}/${name})
  file(MAKE_DIRECTORY ${WORK}/${name}/SaveData)
  if(ARGN)
    file(COPY ${ARGN} DESTINATION ${WORK}/${name}/SaveData)
  endif()
  set(shot_args)
  foreach(shot ${shots})
    list(APPEND shot_args --shot ${shot}:${WORK}/${name}_${shot}.png)
  endforeach()
  execute_process(COMMAND ${AUTOPLAY} --root . --frames ${frames} --input ${input} ${shot_args}
    WORKING_DIRECTORY ${WORK}/${name} RESULT_VARIABLE rc OUTPUT_VARIABLE run_out ERROR_VARIABLE err)
  set(out "${run_out}" PARENT_SCOPE)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "autoplay failed (${rc}):\n${run_out}\n${err}")
  endif()
  if(run_out MATCHES "イベントスクリプトエラー" OR run_out MATCHES "の中身が" OR run_out MATCHES "load\\(\\)がありません"
     OR run_out MATCHES "該当するEvent" OR run_out MATCHES "存在しません" OR run_out MATCHES "読み込めません"
     OR run_out MATCHES "見つかりません" OR run_out MATCHES "失敗")
    message(FATAL_ERROR "a file is missing or a script failed:\n${run_out}")
  endif()
endfunction()

# "autoplay: frame N heroine X Y STATE hp H camera CX CY enemies E map M slot S money N companions C"
function(report frame)
  if(NOT out MATCHES "autoplay: frame ${frame} heroine (-?[0-9]+) (-?[0-9]+) [A-Za-z]+ hp ([0-9]+) camera -?[0-9]+ -?[0-9]+ enemies ([0-9]+) map ([a-z_]+) slot (-?[0-9]+) money -?[0-9]+ companions ([0-9]+)[^\n]* state ([A-Z_]+)")
    message(FATAL_ERROR "no report at frame ${frame}:\n${out}")
  endif()
  set(x ${CMAKE_MATCH_1} PARENT_SCOPE)
  set(hp ${CMAKE_MATCH_3} PARENT_SCOPE)
  set(enemies ${CMAKE_MATCH_4} PARENT_SCOPE)
  set(map ${CMAKE_MATCH_5} PARENT_SCOPE)
  set(slot ${CMAKE_MATCH_6} PARENT_SCOPE)
  set(companions ${CMAKE_MATCH_7} PARENT_SCOPE)
  set(state ${CMAKE_MATCH_8} PARENT_SCOPE)
endfunction()

# The record of the save file as JSON, through gdtool.
function(saved_record file)
  execute_process(COMMAND ${GDTOOL} dump ${file} --as save RESULT_VARIABLE rc OUTPUT_VARIABLE json ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the save file cannot be read (${rc}): ${err}")
  endif()
  string(JSON count LENGTH "${json}" saveDatas)
  if(NOT count EQUAL 1)
    message(FATAL_ERROR "one record is expected:\n${json}")
  endif()
  string(JSON key GET "${json}" saveDatas 0 key)
  string(JSON record GET "${json}" saveDatas 0 value)
  set(key ${key} PARENT_SCOPE)
  set(record "${record}" PARENT_SCOPE)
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
report(990)
expect("the shore's stone ties the new journey to record 1" map STREQUAL "game_start_map" AND slot EQUAL 1)
report(1300)
expect("the door leads into the bedroom" map STREQUAL "cunya_bedroom" AND state STREQUAL "EVENT_MAIN")
saved_record(${WORK}/save/SaveData/SaveData)
string(JSON saved_map GET "${record}" playerData mapName)
set(out "${record}")
expect("record 1 holds the bedroom" key EQUAL 1 AND saved_map STREQUAL "cunya_bedroom")

# --- The second program over that save file, to the ending.
play(end 5500 ${END_INPUT} "950;1300;2450;3055;3200;3965;4560;5480" ${WORK}/save/SaveData/SaveData)
report(950)
expect("record 1 is taken up in the bedroom" map STREQUAL "cunya_bedroom" AND slot EQUAL 1)
report(1300)
expect("the bedroom's far door leads to the village, where the greeting starts"
       map STREQUAL "lakeside_village" AND state STREQUAL "EVENT_MAIN")
report(2450)
expect("Natsume has joined once the greeting is over" state STREQUAL "FIELD" AND companions EQUAL 1)
report(3055)
expect("the frogs at the ferry are beaten" map STREQUAL "lakeside_village" AND enemies EQUAL 0)
# Natsume has followed her along the village to the jetty, rather than
# staying where she joined.
if(NOT out MATCHES "autoplay: frame 3055 heroine [^\n]* companion (-?[0-9]+) ")
  message(FATAL_ERROR "no companion at frame 3055:\n${out}")
endif()
math(EXPR apart "${CMAKE_MATCH_1} - ${x}")
expect("Natsume follows her to the ferry (${apart} pixels apart)" apart GREATER -450 AND apart LESS 450)
report(3200)
expect("the ferry crosses to the shrine island with Natsume" map STREQUAL "lake_shrine" AND companions EQUAL 1)
report(3965)
expect("she reaches the bell with strength left" map STREQUAL "lake_shrine" AND x GREATER 2050 AND hp GREATER 0
       AND state STREQUAL "FIELD")
report(4560)
expect("the closing scene plays" state STREQUAL "EVENT_MAIN")
expect("the lake's song plays at the end" out MATCHES "music sound/bgm/ending.ogg")
expect_picture(end 4560)
expect("after the ending the title comes back with its music"
       out MATCHES "music sound/bgm/ending[.]ogg.*autoplay: frame 48[0-9][0-9] music sound/oboe[.]ogg")
report(5480)
expect("from the title a new journey begins on the shore, without Natsume"
       map STREQUAL "game_start_map" AND slot EQUAL -1 AND state STREQUAL "FIELD" AND companions EQUAL 0)

saved_record(${WORK}/end/SaveData/SaveData)
string(JSON saved_map GET "${record}" playerData mapName)
string(JSON sang GET "${record}" flagData flags lake_sang)
string(JSON talked GET "${record}" flagData flags sonchou_talked)
set(out "${record}")
expect("record 1 keeps the journey's end on the shrine island"
       key EQUAL 1 AND saved_map STREQUAL "lake_shrine" AND sang EQUAL 1 AND talked EQUAL 1)
