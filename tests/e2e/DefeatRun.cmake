# The heroine's defeat on a copy of the demo root: she waits among the
# shore's creatures until her hit points reach 0; the field stops, the
# screen darkens and a choice is offered; taking it starts a journey anew
# on the shore, with her strength back.
if(NOT EXISTS ${ROOT}/GameData)
  message(FATAL_ERROR "no demo root at ${ROOT}: build the demo-root target")
endif()
file(REMOVE_RECURSE ${WORK})
file(COPY ${ROOT}/ DESTINATION ${WORK}/root)
file(MAKE_DIRECTORY ${WORK}/root/SaveData)

set(shots 2600 2760 2950 3100)
set(args)
foreach(frame ${shots})
  list(APPEND args --shot ${frame}:${WORK}/defeat_${frame}.png)
endforeach()
execute_process(COMMAND ${AUTOPLAY} --root . --frames 3200 --input ${INPUT} ${args}
  WORKING_DIRECTORY ${WORK}/root RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "autoplay failed (${rc}):\n${out}\n${err}")
endif()
if(out MATCHES "イベントスクリプトエラー" OR out MATCHES "の中身が" OR out MATCHES "該当するEvent" OR out MATCHES "存在しません")
  message(FATAL_ERROR "an event script failed:\n${out}")
endif()

function(expect what)
  if(NOT (${ARGN}))
    message(FATAL_ERROR "${what}:\n${out}")
  endif()
endfunction()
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
expect("the journey begins anew by the door with her strength back"
       state_3100 STREQUAL "FIELD" AND hp_3100 GREATER 100 AND x_3100 LESS 200)

foreach(frame ${shots})
  if(NOT EXISTS ${WORK}/defeat_${frame}.png)
    message(FATAL_ERROR "no screenshot at frame ${frame}:\n${out}")
  endif()
endforeach()
