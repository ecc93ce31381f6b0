# Saving and loading through the event scripts, on a copy of the demo root:
# one run ties a new journey to record 1, earns the crate's necklace and the
# frogs' coins and writes the record at the bedroom's stone; a second program
# over that save file loads record 1 through the shore stone's chooser and
# must arrive where the first saved, with its money and flags.
if(NOT EXISTS ${ROOT}/GameData)
  message(FATAL_ERROR "no demo root at ${ROOT}: build the demo-root target")
endif()
file(REMOVE_RECURSE ${WORK})

function(expect what)
  if(NOT (${ARGN}))
    message(FATAL_ERROR "${what}:\n${out}")
  endif()
endfunction()

# Runs autoplay in WORK/<name>; out is left in the caller's scope.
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
     OR run_out MATCHES "該当するEvent" OR run_out MATCHES "存在しません")
    message(FATAL_ERROR "an event script failed:\n${run_out}")
  endif()
  foreach(shot ${shots})
    if(NOT EXISTS ${WORK}/${name}_${shot}.png)
      message(FATAL_ERROR "no screenshot ${name}_${shot}.png:\n${run_out}")
    endif()
  endforeach()
endfunction()

# "autoplay: frame N heroine X Y STATE hp H camera CX CY enemies E map M slot S money N companions C"
function(report frame)
  if(NOT out MATCHES "autoplay: frame ${frame} heroine (-?[0-9]+) (-?[0-9]+) [A-Za-z]+ hp [0-9]+ camera -?[0-9]+ -?[0-9]+ enemies [0-9]+ map ([a-z_]+) slot (-?[0-9]+) money (-?[0-9]+)")
    message(FATAL_ERROR "no report at frame ${frame}:\n${out}")
  endif()
  set(x ${CMAKE_MATCH_1} PARENT_SCOPE)
  set(y ${CMAKE_MATCH_2} PARENT_SCOPE)
  set(map ${CMAKE_MATCH_3} PARENT_SCOPE)
  set(slot ${CMAKE_MATCH_4} PARENT_SCOPE)
  set(money ${CMAKE_MATCH_5} PARENT_SCOPE)
endfunction()

# --- The save run.
play(save 2340 ${SAVE_INPUT} "850;940;1200;1270;1490;1690;2190")
report(940)
expect("the chooser ties the new journey to record 1" slot EQUAL 1 AND map STREQUAL "game_start_map")
expect("the frogs' coins are found once they are beaten" out MATCHES "\\+100money \\(total 200\\)")
report(2190)
expect("the heroine saves in the bedroom with the coins" map STREQUAL "cunya_bedroom" AND money EQUAL 200)
set(saved_x ${x})
set(saved_y ${y})
expect("the run ends in the field" out MATCHES "autoplay: 2340 frames, state FIELD")

execute_process(COMMAND ${GDTOOL} dump ${WORK}/save/SaveData/SaveData --as save
  RESULT_VARIABLE rc OUTPUT_VARIABLE json ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the save file cannot be read (${rc}): ${err}")
endif()
string(JSON slots LENGTH "${json}" saveDatas)
expect("one record is written" slots EQUAL 1)
string(JSON key GET "${json}" saveDatas 0 key)
string(JSON record GET "${json}" saveDatas 0 value)
string(JSON saved_map GET "${record}" playerData mapName)
string(JSON saved_money GET "${record}" money)
string(JSON frogs GET "${record}" flagData flags frogs_beaten)
string(JSON crate GET "${record}" flagData flags hako_opened)
# The crate gives its necklace once, however often it is opened.
set(necklaces 0)
string(JSON equips LENGTH "${record}" itemData equipItems)
math(EXPR last "${equips} - 1")
# One entry per item held (an item's num is its catalogue number, not a count).
foreach(i RANGE ${last})
  string(JSON name GET "${record}" itemData equipItems ${i} name)
  if(name STREQUAL "貝の首飾り")
    math(EXPR necklaces "${necklaces} + 1")
  endif()
endforeach()
set(out "${json}")
expect("record 1 holds the bedroom, the money, the flags and the crate's one necklace" key EQUAL 1
       AND saved_map STREQUAL "cunya_bedroom" AND saved_money EQUAL 200 AND frogs EQUAL 1 AND crate EQUAL 1
       AND necklaces EQUAL 1)

# --- A new program over that save file.
play(load 1000 ${LOAD_INPUT} "780;950" ${WORK}/save/SaveData/SaveData)
report(780)
expect("the new game starts on the shore without a record" map STREQUAL "game_start_map" AND slot EQUAL -1
       AND money EQUAL 100)
report(950)
math(EXPR dx "${x} - ${saved_x}")
math(EXPR dy "${y} - ${saved_y}")
expect("record 1 is loaded where it was saved, with its money"
       map STREQUAL "cunya_bedroom" AND slot EQUAL 1 AND money EQUAL 200 AND dx GREATER -3 AND dx LESS 3
       AND dy GREATER -3 AND dy LESS 3)
expect("the loaded play holds the saved flags"
       out MATCHES "autoplay: flag frogs_beaten 1" AND out MATCHES "autoplay: flag hako_opened 1")
