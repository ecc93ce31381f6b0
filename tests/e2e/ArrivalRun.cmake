# Through the bedroom's right-hand door into the village, where the village
# head's greeting starts at once: during the greeting the heroine stays on
# the screen (the camera frames her and him, not his spot alone), and no
# event script fails on the way.
if(NOT EXISTS ${ROOT}/GameData)
  message(FATAL_ERROR "no demo root at ${ROOT}: build the demo-root target")
endif()

file(REMOVE_RECURSE ${WORK})
file(COPY ${ROOT}/ DESTINATION ${WORK}/root)
file(MAKE_DIRECTORY ${WORK}/root/SaveData)
execute_process(COMMAND ${AUTOPLAY} --root . --frames 1510 --input ${INPUT} --shot 1500:${WORK}/arrival_1500.png
  WORKING_DIRECTORY ${WORK}/root RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "autoplay failed (${rc}):\n${out}\n${err}")
endif()
if(out MATCHES "イベントスクリプトエラー" OR out MATCHES "の中身が")
  message(FATAL_ERROR "an event script failed:\n${out}")
endif()
if(NOT out MATCHES "autoplay: 1510 frames, state EVENT_MAIN")
  message(FATAL_ERROR "the greeting is not running at frame 1510:\n${out}")
endif()
# "autoplay: frame N heroine X Y STATE hp H camera CX CY enemies E map M ..."
if(NOT out MATCHES "autoplay: frame 1500 heroine (-?[0-9]+) (-?[0-9]+) [A-Za-z]+ hp [0-9]+ camera (-?[0-9]+) (-?[0-9]+) enemies [0-9]+ map lakeside_village")
  message(FATAL_ERROR "no report of the heroine in the village at frame 1500:\n${out}")
endif()
set(hx ${CMAKE_MATCH_1})
set(cx ${CMAKE_MATCH_3})
# Her place on the screen: the camera's x is the screen's centre (640).
math(EXPR sx "${hx} - ${cx} + 640")
if(sx LESS 64 OR sx GREATER 1216)
  message(FATAL_ERROR "the heroine (x ${hx}) is off the screen of a camera at x ${cx}:\n${out}")
endif()
if(NOT EXISTS ${WORK}/arrival_1500.png)
  message(FATAL_ERROR "no screenshot arrival_1500.png:\n${out}")
endif()
