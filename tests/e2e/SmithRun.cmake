# The smith tempers the heroine's sword on a copy of the demo root: the
# report of her equipped sword before and after shows its plus value up by
# one and exactly one sword of its name held; no event script fails.
if(NOT EXISTS ${ROOT}/GameData)
  message(FATAL_ERROR "no demo root at ${ROOT}: build the demo-root target")
endif()

file(REMOVE_RECURSE ${WORK})
file(COPY ${ROOT}/ DESTINATION ${WORK}/root)
file(MAKE_DIRECTORY ${WORK}/root/SaveData)
execute_process(COMMAND ${AUTOPLAY} --root . --frames 2760 --input ${INPUT}
                        --shot 1890:${WORK}/before.png --shot 2750:${WORK}/after.png
  WORKING_DIRECTORY ${WORK}/root RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "autoplay failed (${rc}):\n${out}\n${err}")
endif()
if(out MATCHES "イベントスクリプトエラー" OR out MATCHES "の中身が" OR out MATCHES "該当するEvent")
  message(FATAL_ERROR "an event script failed:\n${out}")
endif()
if(NOT out MATCHES "autoplay: 2760 frames, state FIELD")
  message(FATAL_ERROR "the talk did not end in the field:\n${out}")
endif()
# "... sword NAME plus P held N"
foreach(frame 1890 2750)
  if(NOT out MATCHES "autoplay: frame ${frame} heroine [^\n]* sword ([^ \n]+) plus (-?[0-9]+) held ([0-9]+)")
    message(FATAL_ERROR "no sword in the report of frame ${frame}:\n${out}")
  endif()
  set(name_${frame} ${CMAKE_MATCH_1})
  set(plus_${frame} ${CMAKE_MATCH_2})
  set(held_${frame} ${CMAKE_MATCH_3})
endforeach()
math(EXPR raised "${plus_1890} + 1")
if(NOT name_2750 STREQUAL name_1890 OR NOT plus_2750 EQUAL raised OR NOT held_1890 EQUAL 1 OR NOT held_2750 EQUAL 1)
  message(FATAL_ERROR "before: ${name_1890} +${plus_1890} held ${held_1890}; after: ${name_2750} +${plus_2750} "
                      "held ${held_2750}; expected the same sword one plus higher, held once")
endif()
