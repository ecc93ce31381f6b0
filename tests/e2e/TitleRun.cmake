# Plays the demo's title sequence through to a new game on a copy of the
# demo root: the title music starts, a click on the main title reaches the
# field, every title picture is found, screenshots of each stage are
# written, and the run ends normally.
if(NOT EXISTS ${ROOT}/GameData)
  message(FATAL_ERROR "no demo root at ${ROOT}: build the demo-root target")
endif()
file(REMOVE_RECURSE ${WORK})
file(COPY ${ROOT}/ DESTINATION ${WORK}/root)
file(MAKE_DIRECTORY ${WORK}/root/SaveData)

execute_process(COMMAND ${AUTOPLAY} --root . --frames 560 --input ${INPUT}
                        --shot 120:${WORK}/maker.png --shot 300:${WORK}/logo.png --shot 500:${WORK}/main.png
  WORKING_DIRECTORY ${WORK}/root RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "autoplay failed (${rc}):\n${out}\n${err}")
endif()
if(NOT out MATCHES "autoplay: 560 frames, state FIELD")
  message(FATAL_ERROR "the run did not reach the field after the click:\n${out}\n${err}")
endif()
if(NOT out MATCHES "autoplay: frame 0 music sound/oboe.ogg")
  message(FATAL_ERROR "the title music did not start:\n${out}")
endif()
if(out MATCHES "image/UI/title/" OR out MATCHES "GUIというフォント")
  message(FATAL_ERROR "a title picture or the title font is missing:\n${out}")
endif()
foreach(shot maker logo main)
  if(NOT EXISTS ${WORK}/${shot}.png)
    message(FATAL_ERROR "no screenshot ${shot}.png:\n${out}")
  endif()
endforeach()
