# The village head's conversation on a copy of the demo root: the event's
# script enters the main event state, waits on the confirm key in a talk
# balloon, runs its cut-scene and leaves for the field; no event script
# fails, and every character on the way has its pictures. Natsume joins the
# visitor at the end, on the screen with her as she speaks (the camera back
# on them after his question). Screenshots of the balloons are written.
if(NOT EXISTS ${ROOT}/GameData)
  message(FATAL_ERROR "no demo root at ${ROOT}: build the demo-root target")
endif()

function(run frames expected_state shots)
  file(REMOVE_RECURSE ${WORK}/root)
  file(COPY ${ROOT}/ DESTINATION ${WORK}/root)
  file(MAKE_DIRECTORY ${WORK}/root/SaveData)
  set(shot_args)
  foreach(shot ${shots})
    list(APPEND shot_args --shot ${shot}:${WORK}/talk_${shot}.png)
  endforeach()
  execute_process(COMMAND ${AUTOPLAY} --root . --frames ${frames} --input ${INPUT} ${shot_args}
    WORKING_DIRECTORY ${WORK}/root RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "autoplay failed (${rc}):\n${out}\n${err}")
  endif()
  if(NOT out MATCHES "autoplay: ${frames} frames, state ${expected_state}")
    message(FATAL_ERROR "after ${frames} frames the state is not ${expected_state}:\n${out}\n${err}")
  endif()
  if(out MATCHES "イベントスクリプトエラー" OR out MATCHES "の中身が" OR out MATCHES "load\\(\\)がありません"
     OR out MATCHES "該当するEvent")
    message(FATAL_ERROR "an event script failed:\n${out}")
  endif()
  if(out MATCHES "も存在しません")
    message(FATAL_ERROR "a character lacks its pictures:\n${out}")
  endif()
  set(run_out "${out}" PARENT_SCOPE)
  foreach(shot ${shots})
    if(NOT EXISTS ${WORK}/talk_${shot}.png)
      message(FATAL_ERROR "no screenshot talk_${shot}.png:\n${out}")
    endif()
  endforeach()
endfunction()

file(REMOVE_RECURSE ${WORK})
# Waiting on the confirm key of his first line.
run(915 EVENT_MAIN "900")
# The whole conversation with his question and its choices, Natsume's
# joining, then his humming in the field with her beside the visitor.
run(2000 FIELD "1060;1110;1340;1400;1640;1800;1990")
if(NOT run_out MATCHES "autoplay: frame 1990 heroine [^\n]* companions 1")
  message(FATAL_ERROR "Natsume did not join:\n${run_out}")
endif()
# Natsume's "はーい！よろしくね。": she and the heroine are on the screen, the
# camera (the screen's centre) within 576 pixels of each.
if(NOT run_out MATCHES "autoplay: frame 1800 heroine (-?[0-9]+) -?[0-9]+ [^\n]* camera (-?[0-9]+) [^\n]* companions 1 [^\n]* companion (-?[0-9]+) ")
  message(FATAL_ERROR "no report of Natsume's line at frame 1800:\n${run_out}")
endif()
math(EXPR heroine_on_screen "${CMAKE_MATCH_1} - ${CMAKE_MATCH_2}")
math(EXPR natsume_on_screen "${CMAKE_MATCH_3} - ${CMAKE_MATCH_2}")
foreach(who heroine natsume)
  if(${who}_on_screen LESS -576 OR ${who}_on_screen GREATER 576)
    message(FATAL_ERROR "as Natsume speaks the ${who} is ${${who}_on_screen} pixels off the camera's centre:\n${run_out}")
  endif()
endforeach()
# His question's choice box (open from 1330 to 1420) opens at the screen's
# centre with the camera still where it framed them both after the shrine:
# the heroine on the screen, the camera not moving while the box is open.
foreach(frame 1340 1400)
  if(NOT run_out MATCHES "autoplay: frame ${frame} heroine (-?[0-9]+) -?[0-9]+ [^\n]* camera (-?[0-9]+) (-?[0-9]+) [^\n]* state EVENT_MAIN ")
    message(FATAL_ERROR "no report of the open choice at frame ${frame}:\n${run_out}")
  endif()
  math(EXPR on_screen "${CMAKE_MATCH_1} - ${CMAKE_MATCH_2}")
  set(camera_${frame} "${CMAKE_MATCH_2} ${CMAKE_MATCH_3}")
  if(on_screen LESS -576 OR on_screen GREATER 576)
    message(FATAL_ERROR "with his choice open the heroine is ${on_screen} pixels off the camera's centre:\n${run_out}")
  endif()
endforeach()
if(NOT camera_1340 STREQUAL camera_1400)
  message(FATAL_ERROR "the camera moves while his choice is open: ${camera_1340}, then ${camera_1400}")
endif()
