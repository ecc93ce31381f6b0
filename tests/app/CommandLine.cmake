# The programs' command lines, run as a player types them: --help and
# --version answer on standard output with status 0 and start nothing; a bad
# command line is named in one line on standard error, with status 2, and
# nothing starts; lakesong-autoplay takes the game's --fullscreen.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

# run(PROGRAM ARGS...): leaves rc, out and err.
macro(run)
  execute_process(COMMAND ${ARGN} WORKING_DIRECTORY ${WORK} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
endmacro()
# refused(WHAT PATTERN PROGRAM ARGS...): status 2, one line naming PATTERN.
function(refused what pattern)
  run(${ARGN})
  string(REGEX MATCHALL "\n" breaks "${err}")
  list(LENGTH breaks lines)
  if(NOT rc EQUAL 2 OR NOT out STREQUAL "" OR NOT lines EQUAL 1 OR NOT err MATCHES "${pattern}")
    message(FATAL_ERROR "${what}: status ${rc}, said:\n${out}${err}")
  endif()
endfunction()

foreach(program ${GAME} ${AUTOPLAY})
  get_filename_component(name ${program} NAME)
  run(${program} --version)
  if(NOT rc EQUAL 0 OR NOT out MATCHES "^${name} [0-9]+\\.[0-9]+\\.[0-9]+\n$" OR NOT err STREQUAL "")
    message(FATAL_ERROR "${name} --version: status ${rc}, said:\n${out}${err}")
  endif()
  run(${program} --help)
  if(NOT rc EQUAL 0 OR NOT out MATCHES "^Usage: ${name} " OR NOT out MATCHES "--verbose" OR NOT err STREQUAL "")
    message(FATAL_ERROR "${name} --help: status ${rc}, said:\n${out}${err}")
  endif()
  refused("${name} with an unknown option" "^${name}: unknown option --frob " ${program} --frob)
endforeach()
refused("two game roots" "one game root only" ${GAME} ${WORK} ${WORK})
refused("a game root that is not there" "cannot enter the game root ${WORK}/absent" ${GAME} ${WORK}/absent)
refused("a root without its value" "missing value after --root" ${AUTOPLAY} --frames 2 --root)
refused("a count that is no number" "bad frame count" ${AUTOPLAY} --root ${WORK} --frames two)

# The window mode the game starts in (headless: what the game holds), on a
# copy of the demo root.
file(COPY ${ROOT}/ DESTINATION ${WORK}/root)
foreach(option --fullscreen --window)
  run(${AUTOPLAY} --root root --frames 2 ${option})
  if(option STREQUAL "--fullscreen")
    set(want 0)
  else()
    set(want 1)
  endif()
  if(NOT rc EQUAL 0 OR NOT out MATCHES "autoplay: windowed ${want}\n")
    message(FATAL_ERROR "${option}: status ${rc}, said:\n${out}${err}")
  endif()
endforeach()
