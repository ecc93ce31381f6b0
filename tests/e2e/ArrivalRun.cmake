# Through the bedroom's right-hand door into the village, where the village
# head's greeting starts at once: during the greeting the heroine stays on
# the screen (the camera frames her and him, not his spot alone), and no
# event script fails on the way.
include(${CMAKE_CURRENT_LIST_DIR}/AutoplayRun.cmake)
autoplay_on_demo_copy(FRAMES 1510 SHOTS 1500 PREFIX arrival)
expect_no_script_error()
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
