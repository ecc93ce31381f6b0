# What the end-to-end run scripts share: a fresh work folder, copies of the
# demo root to play in (over a save file if one is given), autoplay runs on
# them with screenshots at the given frames, the checks every run makes, and
# readers of the heroine's report and of a save file's record.

# Empties WORK; the demo root must have been built.
macro(fresh_work)
  if(NOT EXISTS ${ROOT}/GameData)
    message(FATAL_ERROR "no demo root at ${ROOT}: build the demo-root target")
  endif()
  file(REMOVE_RECURSE ${WORK})
endmacro()

# One autoplay run on a copy of the demo root in WORK/DIR, over the save
# file SAVE when given, with the input file INPUT and screenshots saved as
# WORK/PREFIX_FRAME.png (PREFIX is DIR unless given), and further autoplay
# options ARGS (--verbose for the developer traces). Leaves the run's
# console in the caller's `out`.
#
#   autoplay_in(DIR d FRAMES n INPUT file SHOTS f1 f2 ... [PREFIX name] [SAVE file] [ARGS a1 a2 ...])
function(autoplay_in)
  cmake_parse_arguments(_run "" "DIR;FRAMES;INPUT;PREFIX;SAVE" "SHOTS;ARGS" ${ARGN})
  if(NOT _run_PREFIX)
    set(_run_PREFIX ${_run_DIR})
  endif()
  set(dir ${WORK}/${_run_DIR})
  file(COPY ${ROOT}/ DESTINATION ${dir})
  file(MAKE_DIRECTORY ${dir}/SaveData)
  if(_run_SAVE)
    file(COPY ${_run_SAVE} DESTINATION ${dir}/SaveData)
  endif()
  set(args ${_run_ARGS})
  foreach(frame ${_run_SHOTS})
    list(APPEND args --shot ${frame}:${WORK}/${_run_PREFIX}_${frame}.png)
  endforeach()
  execute_process(COMMAND ${AUTOPLAY} --root . --frames ${_run_FRAMES} --input ${_run_INPUT} ${args}
    WORKING_DIRECTORY ${dir} RESULT_VARIABLE rc OUTPUT_VARIABLE run_out ERROR_VARIABLE err)
  set(out "${run_out}" PARENT_SCOPE)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "autoplay failed (${rc}):\n${run_out}\n${err}")
  endif()
  expect_scripts_inside_budget("${run_out}")
endfunction()

# Every run holds the game's own scripts far inside their budget, on any
# machine: no call spends a tenth of a call's budget by its count, no script
# a tenth of the frames' share, none is switched off, and no frame's scripts
# spend the frame's budget. The largest call and share are said in the
# test's log.
function(expect_scripts_inside_budget console)
  if(NOT console MATCHES "autoplay: largest script call ([0-9]+) of ([0-9]+) \\(([^)\n]*)\\)")
    message(FATAL_ERROR "no largest script call in the report:\n${console}")
  endif()
  message(STATUS "largest script call: ${CMAKE_MATCH_1} of ${CMAKE_MATCH_2} (${CMAKE_MATCH_3})")
  math(EXPR tenth "${CMAKE_MATCH_2} / 10")
  if(CMAKE_MATCH_1 GREATER_EQUAL tenth)
    message(FATAL_ERROR "a script call spent ${CMAKE_MATCH_1} of its budget of ${CMAKE_MATCH_2} (${CMAKE_MATCH_3}):\n${console}")
  endif()
  # Nor does a script's share of the frames' time, or all of theirs, come
  # near a tenth of the line past which scripts are switched off.
  if(NOT console MATCHES "autoplay: largest script share ([0-9]+) of ([0-9]+) us a frame \\(([^)\n]*)\\), all scripts ([0-9]+)")
    message(FATAL_ERROR "no largest script share in the report:\n${console}")
  endif()
  message(STATUS "largest script share: ${CMAKE_MATCH_1} of ${CMAKE_MATCH_2} us a frame (${CMAKE_MATCH_3}), all scripts ${CMAKE_MATCH_4}")
  math(EXPR tenth "${CMAKE_MATCH_2} / 10")
  if(CMAKE_MATCH_1 GREATER_EQUAL tenth OR CMAKE_MATCH_4 GREATER_EQUAL tenth)
    message(FATAL_ERROR "the scripts took ${CMAKE_MATCH_1} (${CMAKE_MATCH_3}), together ${CMAKE_MATCH_4}, of ${CMAKE_MATCH_2} us a frame:\n${console}")
  endif()
  foreach(pattern "以後は呼びません" "このフレームの持ち時間を使い切った")
    if(console MATCHES "${pattern}")
      message(FATAL_ERROR "a script was held by its budget (${pattern}):\n${console}")
    endif()
  endforeach()
endfunction()

# A fresh work folder and one run in WORK/root with the input file INPUT.
#
#   autoplay_on_demo_copy(FRAMES n SHOTS f1 f2 ... PREFIX name)
macro(autoplay_on_demo_copy)
  fresh_work()
  autoplay_in(DIR root INPUT ${INPUT} ${ARGN})
endmacro()

# Reads the heroine's report at `frame` from `out` into the caller's x, y,
# hp, enemies, map, slot, money, companions and state:
# "autoplay: frame N heroine X Y STATE hp H camera CX CY enemies E map M slot S money N companions C ... state S"
function(heroine_report frame)
  if(NOT out MATCHES "autoplay: frame ${frame} heroine (-?[0-9]+) (-?[0-9]+) [A-Za-z]+ hp ([0-9]+) camera -?[0-9]+ -?[0-9]+ enemies ([0-9]+) map ([a-z_]+) slot (-?[0-9]+) money (-?[0-9]+) companions ([0-9]+)[^\n]* state ([A-Z_]+)")
    message(FATAL_ERROR "no report at frame ${frame}:\n${out}")
  endif()
  set(x ${CMAKE_MATCH_1} PARENT_SCOPE)
  set(y ${CMAKE_MATCH_2} PARENT_SCOPE)
  set(hp ${CMAKE_MATCH_3} PARENT_SCOPE)
  set(enemies ${CMAKE_MATCH_4} PARENT_SCOPE)
  set(map ${CMAKE_MATCH_5} PARENT_SCOPE)
  set(slot ${CMAKE_MATCH_6} PARENT_SCOPE)
  set(money ${CMAKE_MATCH_7} PARENT_SCOPE)
  set(companions ${CMAKE_MATCH_8} PARENT_SCOPE)
  set(state ${CMAKE_MATCH_9} PARENT_SCOPE)
endfunction()

# The one record of a save file as JSON, through gdtool (GDTOOL): sets the
# caller's key and record.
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

# Fails the run when an event script reported an error or named something
# the game does not know, or when the console shows any of the further
# patterns given.
function(expect_no_script_error)
  foreach(pattern "イベントスクリプトエラー" "の中身が" "該当するEvent" "存在しません" ${ARGN})
    if(out MATCHES "${pattern}")
      message(FATAL_ERROR "a script failed or something is missing (${pattern}):\n${out}")
    endif()
  endforeach()
endfunction()

# expect("what went wrong" CONDITION...): fails with the run's console
# unless the condition holds.
function(expect what)
  if(NOT (${ARGN}))
    message(FATAL_ERROR "${what}:\n${out}")
  endif()
endfunction()

# Measures one colour in a rectangle of a screenshot with the comparer
# (COMPARE): `pixels_of(FILE X Y W H R G B TOLERANCE var)` sets var to how
# many pixels of the rectangle are within TOLERANCE of the colour;
# `columns_of(...)` sets var_runs and var_widest to the runs of neighbouring
# columns holding such pixels and the widest of them.
# The comparer's MODE (--count or --columns) over the rectangle; its answer
# must match PATTERN, whose groups are left in the caller's CMAKE_MATCH_n.
macro(_measure_colour mode pattern file x y w h r g b tolerance)
  execute_process(COMMAND ${COMPARE} ${mode} ${file} ${x} ${y} ${w} ${h} ${r} ${g} ${b} ${tolerance}
    RESULT_VARIABLE rc OUTPUT_VARIABLE said)
  if(NOT rc EQUAL 0 OR NOT said MATCHES "${pattern}")
    message(FATAL_ERROR "cannot measure ${file}: ${said}")
  endif()
endmacro()
function(pixels_of file x y w h r g b tolerance var)
  _measure_colour(--count "pixels ([0-9]+)" ${file} ${x} ${y} ${w} ${h} ${r} ${g} ${b} ${tolerance})
  set(${var} ${CMAKE_MATCH_1} PARENT_SCOPE)
endfunction()
function(columns_of file x y w h r g b tolerance var)
  _measure_colour(--columns "runs ([0-9]+) widest ([0-9]+)" ${file} ${x} ${y} ${w} ${h} ${r} ${g} ${b} ${tolerance})
  set(${var}_runs ${CMAKE_MATCH_1} PARENT_SCOPE)
  set(${var}_widest ${CMAKE_MATCH_2} PARENT_SCOPE)
endfunction()
