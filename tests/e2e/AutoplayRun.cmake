# What the end-to-end run scripts share: a fresh copy of the demo root, one
# autoplay run on it with screenshots at the given frames (saved as
# WORK/PREFIX_FRAME.png), and the checks every run makes. Leaves the run's
# console in `out`.
#
#   autoplay_on_demo_copy(FRAMES n SHOTS f1 f2 ... PREFIX name)
macro(autoplay_on_demo_copy)
  cmake_parse_arguments(_run "" "FRAMES;PREFIX" "SHOTS" ${ARGN})
  if(NOT EXISTS ${ROOT}/GameData)
    message(FATAL_ERROR "no demo root at ${ROOT}: build the demo-root target")
  endif()
  file(REMOVE_RECURSE ${WORK})
  file(COPY ${ROOT}/ DESTINATION ${WORK}/root)
  file(MAKE_DIRECTORY ${WORK}/root/SaveData)
  set(_run_args)
  foreach(_frame ${_run_SHOTS})
    list(APPEND _run_args --shot ${_frame}:${WORK}/${_run_PREFIX}_${_frame}.png)
  endforeach()
  execute_process(COMMAND ${AUTOPLAY} --root . --frames ${_run_FRAMES} --input ${INPUT} ${_run_args}
    WORKING_DIRECTORY ${WORK}/root RESULT_VARIABLE _run_rc OUTPUT_VARIABLE out ERROR_VARIABLE _run_err)
  if(NOT _run_rc EQUAL 0)
    message(FATAL_ERROR "autoplay failed (${_run_rc}):\n${out}\n${_run_err}")
  endif()
endmacro()

# Fails the run when an event script reported an error or named something
# the game does not know.
function(expect_no_script_error)
  if(out MATCHES "イベントスクリプトエラー" OR out MATCHES "の中身が" OR out MATCHES "該当するEvent" OR out MATCHES "存在しません")
    message(FATAL_ERROR "a script failed:\n${out}")
  endif()
endfunction()

# expect("what went wrong" CONDITION...): fails with the run's console
# unless the condition holds.
function(expect what)
  if(NOT (${ARGN}))
    message(FATAL_ERROR "${what}:\n${out}")
  endif()
endfunction()
