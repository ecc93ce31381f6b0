# Runs gdtool end to end: builds the fixture sources into a game root, checks
# the built tables against the reference archives, the script's stored name
# and encoding, and the dump of a good and of an unreadable file.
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
