# Runs gdtool end to end: builds the fixture sources into a game root, checks
# the built tables against the reference archives, the script's stored name
# and encoding, and the dump of a good and of an unreadable file; then
# builds sources with an author's mistakes, each of which fails the build
# with one line naming the file and the line, and leaves the root marked
# unbuilt; and the command line's --help and --version.
# Arguments: GDTOOL, SRC, ROOT, REFERENCE.
file(REMOVE_RECURSE ${ROOT})
execute_process(COMMAND ${GDTOOL} build ${SRC} ${ROOT} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "gdtool build failed")
endif()

function(stored_name logical out)
  execute_process(COMMAND ${GDTOOL} name ${logical} OUTPUT_VARIABLE name RESULT_VARIABLE rc
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT rc EQUAL 0 OR name STREQUAL "" OR name STREQUAL logical)
    message(FATAL_ERROR "gdtool name ${logical} gave '${name}'")
  endif()
  set(${out} ${name} PARENT_SCOPE)
endfunction()

foreach(pair "ExpData:exp-table.bin" "ConstData:const-table.bin")
  string(REPLACE ":" ";" pair ${pair})
  list(GET pair 0 logical)
  list(GET pair 1 reference)
  stored_name(${logical} stored)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${ROOT}/GameData/${stored} ${REFERENCE}/${reference}
                  RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "built ${logical} differs from ${reference}")
  endif()
endforeach()

stored_name(event/start.lua script)
file(READ ${ROOT}/GameData/${script} bytes HEX)
# "みずうみ" in CP932
if(NOT bytes MATCHES "82dd82b882a482dd")
  message(FATAL_ERROR "script not stored as CP932: ${bytes}")
endif()

execute_process(COMMAND ${GDTOOL} dump ${REFERENCE}/exp-table.bin --as ExpData OUTPUT_VARIABLE json RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR NOT json MATCHES "999999")
  message(FATAL_ERROR "dump failed: ${json}")
endif()
execute_process(COMMAND ${GDTOOL} dump ${SRC}/tables/ExpData.lua --as ExpData ERROR_VARIABLE err RESULT_VARIABLE rc)
if(rc EQUAL 0 OR NOT err MATCHES "ExpData.lua: not a serialization archive")
  message(FATAL_ERROR "unreadable file not reported: ${rc} ${err}")
endif()
# A folder named as the file is reported by its path.
execute_process(COMMAND ${GDTOOL} dump ${SRC}/tables --as ExpData ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 1 OR NOT err MATCHES "tables: cannot read")
  message(FATAL_ERROR "a folder was not reported by its path: ${rc} ${err}")
endif()

# --- Mistakes: a misspelt field of a record, a field no map has (in the map
# file and in the index that loads it whole), a script that does not compile.
set(bad ${ROOT}-bad)
function(expect_refused what pattern)
  file(REMOVE_RECURSE ${ROOT}-bad-root)
  execute_process(COMMAND ${GDTOOL} build ${bad} ${ROOT}-bad-root RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(NOT rc EQUAL 1 OR NOT err MATCHES "${pattern}")
    message(FATAL_ERROR "${what}: status ${rc}, said:\n${err}")
  endif()
endfunction()
function(bad_sources)
  file(REMOVE_RECURSE ${bad})
  file(COPY ${SRC}/tables ${SRC}/scripts DESTINATION ${bad})
endfunction()

bad_sources()
file(WRITE ${bad}/tables/CharaData.lua "return {\n  duzi = {\n    name = \"duzi\",\n    levle = 3,\n  },\n}\n")
expect_refused("a misspelt field" "^gdtool: [^\n]*/tables/CharaData.lua:4: \\[\"duzi\"\\]\\.levle: CharaData has no such field\n$")

bad_sources()
file(WRITE ${bad}/tables/MapData/pond.lua "return {\n  name = \"pond\", xdist = 800,\n  portals = {},\n}\n")
file(WRITE ${bad}/tables/mapdata.lua
     "local here = debug.getinfo(1, 'S').source:match('^@(.*/)')\nreturn { m_MapData = { pond = dofile(here .. 'MapData/pond.lua') } }\n")
expect_refused("a field no map has" "^gdtool: [^\n]*/tables/MapData/pond.lua:3: portals: MapFileData has no such field\n$")
# The index alone (the map file built): the map's line, read through the index.
file(WRITE ${bad}/tables/MapData/pond.lua "return {\n  name = \"pond\", xdist = 800,\n}\n")
file(WRITE ${bad}/tables/mapdata.lua "return { m_MapData = { pond = {\n  name = 'pond',\n  portals = {} } } }\n")
expect_refused("a field no map has, in the index"
               "^gdtool: [^\n]*/tables/mapdata.lua:3: m_MapData\\[\"pond\"\\]\\.portals: MapData has no such field\n$")

bad_sources()
file(WRITE ${bad}/scripts/event/broken.lua "function cause()\n  if getFlag('x') then\n    return 1\nend\n")
file(WRITE ${bad}/scripts/event/zz.lua "-- みずうみ\nlocal a = = 1\n")
expect_refused("scripts that do not compile"
               "^gdtool: [^\n]*/scripts/event/broken.lua:5: 'end' expected [^\n]*\ngdtool: [^\n]*/scripts/event/zz.lua:2: unexpected symbol near '='\ngdtool: 2 scripts do not compile\n$")
stored_name(event/broken.lua broken)
stored_name(event/start.lua good)
if(EXISTS ${ROOT}-bad-root/GameData/${broken} OR NOT EXISTS ${ROOT}-bad-root/GameData/${good})
  message(FATAL_ERROR "a script that does not compile was written, or a good one was not")
endif()

# --- A failed build leaves its root marked with its first reason (the game
# does not play it); a good build removes the mark; a build that wrote
# nothing marks nothing.
if(EXISTS ${ROOT}/.lakesong-unbuilt)
  message(FATAL_ERROR "a good build left the root marked")
endif()
file(READ ${ROOT}-bad-root/.lakesong-unbuilt mark)
if(NOT mark MATCHES "^gdtool build [^\n]* failed: [^\n]*/scripts/event/broken.lua:5: 'end' expected[^\n]*\n$")
  message(FATAL_ERROR "the failed build's mark says: ${mark}")
endif()
execute_process(COMMAND ${GDTOOL} build ${SRC} ${ROOT}-bad-root RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0 OR EXISTS ${ROOT}-bad-root/.lakesong-unbuilt)
  message(FATAL_ERROR "a good build (${rc}) did not remove the mark")
endif()
execute_process(COMMAND ${GDTOOL} build ${bad}/nothing ${ROOT}-bad-root RESULT_VARIABLE rc ERROR_QUIET)
if(NOT rc EQUAL 1 OR EXISTS ${ROOT}-bad-root/.lakesong-unbuilt)
  message(FATAL_ERROR "sources that are not there (${rc}) marked the root")
endif()
file(REMOVE_RECURSE ${bad} ${ROOT}-bad-root)

# --- --help and --version answer alone, on standard output, whose writing
# is checked; beside anything else they are a bad command line.
foreach(option --help --version)
  execute_process(COMMAND ${GDTOOL} ${option} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0 OR NOT err STREQUAL "" OR NOT out MATCHES "^(Usage:\n  gdtool build|gdtool [0-9]+\\.[0-9]+\\.[0-9]+\n$)")
    message(FATAL_ERROR "gdtool ${option}: status ${rc}, said: ${out} ${err}")
  endif()
  execute_process(COMMAND ${GDTOOL} ${option} OUTPUT_FILE /dev/full RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(NOT rc EQUAL 1 OR NOT err MATCHES "cannot write to standard output")
    message(FATAL_ERROR "gdtool ${option} into a full disk: status ${rc}, said: ${err}")
  endif()
  execute_process(COMMAND ${GDTOOL} ${option} --bogus RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 2 OR NOT out STREQUAL "" OR NOT err MATCHES "^gdtool: unknown option --bogus")
    message(FATAL_ERROR "gdtool ${option} --bogus: status ${rc}, said: ${out} ${err}")
  endif()
endforeach()
