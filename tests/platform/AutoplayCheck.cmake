# Runs lakesong-autoplay on a copy of the demo game root: a screenshot of
# the named frame appears as a 1280 x 720 PNG, the close box ends the run
# only when answered yes, and a broken input script is refused. A folder
# that is no game is refused in one line; a root without data files stops
# the run with the loader's message.
file(REMOVE_RECURSE ${WORK})
if(NOT IS_DIRECTORY ${DEMO_ROOT}/GameData)
  message(FATAL_ERROR "no demo game root at ${DEMO_ROOT} (build the demo-root target)")
endif()
file(MAKE_DIRECTORY ${WORK})
file(COPY ${DEMO_ROOT}/ DESTINATION ${WORK}/root)
file(MAKE_DIRECTORY ${WORK}/empty ${WORK}/nodata/GameData)

# A folder that is no game is told so, and what a game root holds, in one
# line, before anything starts.
execute_process(COMMAND ${AUTOPLAY} --root empty --frames 3
  WORKING_DIRECTORY ${WORK} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 1 OR NOT out STREQUAL "" OR NOT err MATCHES "^lakesong-autoplay: empty holds no game: a game root holds GameData/[^\n]*\n$")
  message(FATAL_ERROR "a folder that is no game was not refused (${rc}):\n${out}\n${err}")
endif()
execute_process(COMMAND ${AUTOPLAY} --root nodata --frames 3
  WORKING_DIRECTORY ${WORK} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(rc EQUAL 0 OR NOT out MATCHES "CharaData" OR out MATCHES "autoplay: [0-9]+ frames")
  message(FATAL_ERROR "a root without data files was not stopped (${rc}):\n${out}\n${err}")
endif()

execute_process(COMMAND ${AUTOPLAY} --root root --frames 3 --shot 2:out.png
  WORKING_DIRECTORY ${WORK} RESULT_VARIABLE rc OUTPUT_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "autoplay failed (${rc}):\n${out}")
endif()
if(NOT EXISTS ${WORK}/out.png)
  message(FATAL_ERROR "no screenshot:\n${out}")
endif()
file(READ ${WORK}/out.png sig LIMIT 8 HEX)
file(READ ${WORK}/out.png size OFFSET 16 LIMIT 8 HEX)
if(NOT sig STREQUAL "89504e470d0a1a0a" OR NOT size STREQUAL "00000500000002d0")
  message(FATAL_ERROR "not a 1280 x 720 PNG: ${sig} ${size}")
endif()
if(NOT out MATCHES "autoplay: 3 frames, state STARTUP")
  message(FATAL_ERROR "unexpected frame count or state:\n${out}")
endif()
# The start-up state read the tables and started the title music from them.
if(NOT out MATCHES "autoplay: frame 0 music sound/oboe.ogg")
  message(FATAL_ERROR "the title music did not start:\n${out}")
endif()

file(WRITE ${WORK}/input.txt "# close at frame 5\n1 down Z\n2 move 100 200\n3 press left\n4 wheel -2\n5 close\n")
foreach(answer yes no)
  execute_process(COMMAND ${AUTOPLAY} --root root --frames 20 --input input.txt --answer-quit ${answer}
    WORKING_DIRECTORY ${WORK} RESULT_VARIABLE rc OUTPUT_VARIABLE out)
  if(answer STREQUAL "yes")
    set(want "autoplay: 6 frames")
  else()
    set(want "autoplay: 20 frames")
  endif()
  if(NOT rc EQUAL 0 OR NOT out MATCHES "${want}")
    message(FATAL_ERROR "close answered ${answer}: want '${want}' (${rc}):\n${out}")
  endif()
endforeach()

file(WRITE ${WORK}/bad.txt "1 down NOSUCHKEY\n")
execute_process(COMMAND ${AUTOPLAY} --root root --frames 2 --input bad.txt
  WORKING_DIRECTORY ${WORK} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(rc EQUAL 0 OR NOT err MATCHES "line 1")
  message(FATAL_ERROR "a bad input script was accepted (${rc}): ${err}")
endif()

# Two screenshots of one frame are both written; a path outside ASCII is
# shown as given.
execute_process(COMMAND ${AUTOPLAY} --root root --frames 3 --shot 1:one.png --shot "1:みずうみ.png"
  WORKING_DIRECTORY ${WORK} RESULT_VARIABLE rc OUTPUT_VARIABLE out)
if(NOT rc EQUAL 0 OR NOT EXISTS ${WORK}/one.png OR NOT EXISTS "${WORK}/みずうみ.png"
   OR NOT out MATCHES "frame 1 saved [^\n]*/みずうみ.png")
  message(FATAL_ERROR "two screenshots of frame 1 (${rc}):\n${out}")
endif()
# A screenshot of a frame the run never shows is refused up front.
execute_process(COMMAND ${AUTOPLAY} --root root --frames 3 --shot 3:late.png
  WORKING_DIRECTORY ${WORK} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 2 OR EXISTS ${WORK}/late.png OR NOT err MATCHES "past the last frame")
  message(FATAL_ERROR "a screenshot past the last frame was accepted (${rc}):\n${out}\n${err}")
endif()
# One the game quits before is reported and fails the run.
execute_process(COMMAND ${AUTOPLAY} --root root --frames 20 --input input.txt --shot 10:after.png
  WORKING_DIRECTORY ${WORK} RESULT_VARIABLE rc OUTPUT_VARIABLE out)
if(NOT rc EQUAL 1 OR NOT out MATCHES "frame 10 was not shown")
  message(FATAL_ERROR "a screenshot after the game quit was not reported (${rc}):\n${out}")
endif()
