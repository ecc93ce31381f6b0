# Saving and loading through the event scripts, on a copy of the demo root:
# one run ties a new journey to record 1, earns the crate's necklace and the
# frogs' coins and writes the record at the bedroom's stone; a second program
# over that save file loads record 1 through the shore stone's chooser and
# must arrive where the first saved, with its money and flags, and stand
# there unharmed.
include(${CMAKE_CURRENT_LIST_DIR}/AutoplayRun.cmake)
fresh_work()

# Runs autoplay in WORK/<name> over an optional save file; out is left in
# the caller's scope. Every screenshot asked for must be there.
function(play name frames input shots)
  autoplay_in(DIR ${name} FRAMES ${frames} INPUT ${input} SHOTS ${shots} SAVE "${ARGN}")
  set(out "${out}" PARENT_SCOPE)
  expect_no_script_error("load\\(\\)がありません")
  foreach(shot ${shots})
    if(NOT EXISTS ${WORK}/${name}_${shot}.png)
      message(FATAL_ERROR "no screenshot ${name}_${shot}.png:\n${out}")
    endif()
  endforeach()
endfunction()

# --- The save run.
play(save 2340 ${SAVE_INPUT} "850;940;1200;1270;1490;1690;2190")
heroine_report(940)
expect("the chooser ties the new journey to record 1" slot EQUAL 1 AND map STREQUAL "game_start_map")
math(EXPR coins_found "${money} + 100")
heroine_report(2190)
expect("the frogs' coins are found once they are beaten (money ${money}, ${coins_found} wanted)"
       money EQUAL coins_found)
expect("the heroine saves in the bedroom with the coins" map STREQUAL "cunya_bedroom" AND money EQUAL 200)
set(saved_x ${x})
set(saved_y ${y})
expect("the run ends in the field" out MATCHES "autoplay: 2340 frames, state FIELD")

saved_record(${WORK}/save/SaveData/SaveData)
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
set(out "${record}")
expect("record 1 holds the bedroom, the money, the flags and the crate's one necklace" key EQUAL 1
       AND saved_map STREQUAL "cunya_bedroom" AND saved_money EQUAL 200 AND frogs EQUAL 1 AND crate EQUAL 1
       AND necklaces EQUAL 1)

# --- A new program over that save file.
play(load 1800 ${LOAD_INPUT} "780;950;1790" ${WORK}/save/SaveData/SaveData)
heroine_report(780)
expect("the new game starts on the shore without a record" map STREQUAL "game_start_map" AND slot EQUAL -1
       AND money EQUAL 100)
heroine_report(950)
math(EXPR dx "${x} - ${saved_x}")
math(EXPR dy "${y} - ${saved_y}")
expect("record 1 is loaded where it was saved, with its money"
       map STREQUAL "cunya_bedroom" AND slot EQUAL 1 AND money EQUAL 200 AND dx GREATER -3 AND dx LESS 3
       AND dy GREATER -3 AND dy LESS 3)
expect("the loaded play holds the saved flags"
       out MATCHES "autoplay: flag frogs_beaten 1" AND out MATCHES "autoplay: flag hako_opened 1")
# Standing at her room's stone she loses nothing: the room's frog keeps to
# its bed.
set(loaded_hp ${hp})
heroine_report(1790)
expect("at the bedroom's stone the frog leaves her alone (hit points ${loaded_hp}, then ${hp})"
       map STREQUAL "cunya_bedroom" AND hp EQUAL loaded_hp)
