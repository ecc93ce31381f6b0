# A skill learned from an event script, bound on the skill page and used in
# the field, on a copy of the demo root: the village head teaches 浮き石,
# the skill page shows it in the grid and, once clicked and put on the key
# slot of Z with Left or Right, in the key list; closing the menu gives it
# to the heroine on that button (12), and Right with Z starts it.
include(${CMAKE_CURRENT_LIST_DIR}/AutoplayRun.cmake)

set(shots 2000 2130 2160 2200 2320 2359)
autoplay_on_demo_copy(FRAMES 2360 SHOTS ${shots} PREFIX skill)
expect_no_script_error()
foreach(frame ${shots})
  if(NOT out MATCHES "autoplay: frame ${frame} heroine [^\n]* skills([^\n]*) menu ([a-z]+)( category ([0-9]))?")
    message(FATAL_ERROR "no report at frame ${frame}:\n${out}")
  endif()
  set(skills_${frame} "${CMAKE_MATCH_1}")
  set(menu_${frame} ${CMAKE_MATCH_2})
  set(category_${frame} "${CMAKE_MATCH_4}")
endforeach()

expect("the run did not end in the field" out MATCHES "autoplay: 2360 frames, state FIELD")
expect("learned from the talk, it is on no button yet" NOT skills_2000 MATCHES " 12:")
expect("the skill page is open" menu_2160 STREQUAL "open" AND category_2160 EQUAL 1)
expect("the menu closes" menu_2320 STREQUAL "closed")
expect("she has 浮き石 on Z with Left or Right" skills_2320 MATCHES " 12:浮き石:")
# The key slots set a name's letters 11 pixels apart: the letters keep
# their own width, each apart from the next (水切り on the first X slot).
columns_of(${WORK}/skill_2200.png 799 62 100 18 230 230 230 60 name)
expect("the X slot's name 水切り is set letter by letter (${name_runs} runs, the widest ${name_widest} pixels)"
       name_runs GREATER 2 AND name_widest LESS 13)
expect("Right with Z starts it" skills_2359 MATCHES " 12:浮き石:1")

# --- 跳ね, learned at level 2, bound to Z on the skill page and pressed with
# tension: it starts and she leaps forward and up.
autoplay_in(DIR hane FRAMES 1860 INPUT ${CMAKE_CURRENT_LIST_DIR}/hane_input.txt SHOTS 1800 1820 1850 PREFIX hane
            SAVE ${CMAKE_CURRENT_LIST_DIR}/../fixtures/e2e/level2_bedroom/SaveData)
expect_no_script_error()
foreach(frame 1800 1850)
  if(NOT out MATCHES "autoplay: frame ${frame} heroine (-?[0-9]+) (-?[0-9]+) [^\n]* skills[^\n]* 9:跳ね:([0-9]+)")
    message(FATAL_ERROR "no 跳ね on Z at frame ${frame}:\n${out}")
  endif()
  set(x_${frame} ${CMAKE_MATCH_1})
  set(y_${frame} ${CMAKE_MATCH_2})
  set(uses_${frame} ${CMAKE_MATCH_3})
endforeach()
math(EXPR leap "${x_1850} - ${x_1800}")
expect("跳ね waits for Z" uses_1800 EQUAL 0)
expect("Z starts 跳ね and she leaps (${leap} pixels forward, up to y ${y_1850})"
       uses_1850 EQUAL 1 AND leap GREATER 150 AND y_1850 GREATER 150)
