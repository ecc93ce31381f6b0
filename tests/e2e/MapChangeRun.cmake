# A new game, then through the doors to the bedroom and back to the shore on
# a copy of the demo root: each change builds its map in the build's order
# on one console line (the map build's trace: a verbose run), the map's music follows, the heroine is put where
# its door leads, nothing the maps name is missing, and screenshots of
# both maps are written.
if(NOT EXISTS ${ROOT}/GameData)
  message(FATAL_ERROR "no demo root at ${ROOT}: build the demo-root target")
endif()
file(REMOVE_RECURSE ${WORK})
file(COPY ${ROOT}/ DESTINATION ${WORK}/root)
file(MAKE_DIRECTORY ${WORK}/root/SaveData)

execute_process(COMMAND ${AUTOPLAY} --root . --frames 1100 --input ${INPUT} --verbose
                        --shot 690:${WORK}/shore.png --shot 705:${WORK}/fade_in.png
                        --shot 880:${WORK}/bedroom.png --shot 1090:${WORK}/shore_again.png
  WORKING_DIRECTORY ${WORK}/root RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "autoplay failed (${rc}):\n${out}\n${err}")
endif()
if(NOT out MATCHES "autoplay: 1100 frames, state FIELD")
  message(FATAL_ERROR "the run did not end in the field:\n${out}\n${err}")
endif()
string(REGEX MATCHALL "BEGIN MAP CANVAS GROUND PORTAL CHARA OBJ BGM \nload end" builds "${out}")
list(LENGTH builds count)
if(NOT count EQUAL 3)
  message(FATAL_ERROR "expected three complete builds (new game, bedroom, shore), got ${count}:\n${out}")
endif()
if(NOT out MATCHES "music sound/bgm/lake.ogg.*music sound/bgm/room.ogg.*music sound/bgm/lake.ogg")
  message(FATAL_ERROR "the maps' music did not follow the changes:\n${out}")
endif()
if(out MATCHES "存在しません" OR out MATCHES "読み込め" OR out MATCHES "失敗" OR out MATCHES "ありません")
  message(FATAL_ERROR "a resource the maps name is missing:\n${out}")
endif()
# The heroine comes out of the door at the other end.
if(NOT out MATCHES "autoplay: frame 880 heroine 250 [0-9]+ stand" OR NOT out MATCHES "autoplay: frame 1090 heroine 100 [0-9]+ stand")
  message(FATAL_ERROR "the heroine did not follow the map changes:\n${out}")
endif()
foreach(shot shore fade_in bedroom shore_again)
  if(NOT EXISTS ${WORK}/${shot}.png)
    message(FATAL_ERROR "no screenshot ${shot}.png:\n${out}")
  endif()
endforeach()
