# The smith tempers the heroine's sword on a copy of the demo root: the
# report of her equipped sword before and after shows its plus value up by
# one and exactly one sword of its name held, and all through his talk she
# holds it; the village head's welcome has ended before (Natsume walks with
# her); while his choice is open the camera frames them left of the
# screen's centre and low, so that the box there stands over the sky,
# clear of them, of his balloon and of the village box and the shopkeeper
# further on; then the shopkeeper's visit
# runs through her shop and back to the field; no event script fails and
# every good of the shop is known. A second run asks him to compose with
# the branch she wears as her only sword: he says there is nothing to
# compose with, gives it back and the field comes back; then, with the rod
# bought, the screen of her swords opens with its first cell chosen (the
# keyboard's cursor shows before any arrow key).
if(NOT EXISTS ${ROOT}/GameData)
  message(FATAL_ERROR "no demo root at ${ROOT}: build the demo-root target")
endif()

file(REMOVE_RECURSE ${WORK})
file(COPY ${ROOT}/ DESTINATION ${WORK}/root)
file(MAKE_DIRECTORY ${WORK}/root/SaveData)
execute_process(COMMAND ${AUTOPLAY} --root . --frames 3560 --input ${INPUT}
                        --shot 2090:${WORK}/before.png --shot 2190:${WORK}/choice.png --shot 2950:${WORK}/after.png
                        --shot 2290:${WORK}/hammering.png --shot 2355:${WORK}/tempered.png
                        --shot 3200:${WORK}/shop_welcome.png --shot 3400:${WORK}/shop_goodbye.png
  WORKING_DIRECTORY ${WORK}/root RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "autoplay failed (${rc}):\n${out}\n${err}")
endif()
if(out MATCHES "イベントスクリプトエラー" OR out MATCHES "の中身が" OR out MATCHES "該当するEvent")
  message(FATAL_ERROR "an event script failed:\n${out}")
endif()
if(NOT out MATCHES "autoplay: 3560 frames, state FIELD")
  message(FATAL_ERROR "the talk did not end in the field:\n${out}")
endif()
if(out MATCHES "存在しないので無視します")
  message(FATAL_ERROR "the shop names a good the item tables do not know:\n${out}")
endif()
if(NOT out MATCHES "autoplay: flag sonchou_talked 1" OR NOT out MATCHES "autoplay: frame 2090 heroine [^\n]* companions 1")
  message(FATAL_ERROR "the village head's welcome did not end with Natsume joining:\n${out}")
endif()
# "... sword NAME plus P held N"
foreach(frame 2090 2950)
  if(NOT out MATCHES "autoplay: frame ${frame} heroine [^\n]* sword ([^ \n]+) plus (-?[0-9]+) held ([0-9]+)")
    message(FATAL_ERROR "no sword in the report of frame ${frame}:\n${out}")
  endif()
  set(name_${frame} ${CMAKE_MATCH_1})
  set(plus_${frame} ${CMAKE_MATCH_2})
  set(held_${frame} ${CMAKE_MATCH_3})
endforeach()
math(EXPR raised "${plus_2090} + 1")
if(NOT name_2950 STREQUAL name_2090 OR NOT plus_2950 EQUAL raised OR NOT held_2090 EQUAL 1 OR NOT held_2950 EQUAL 1)
  message(FATAL_ERROR "before: ${name_2090} +${plus_2090} held ${held_2090}; after: ${name_2950} +${plus_2950} "
                      "held ${held_2950}; expected the same sword one plus higher, held once")
endif()
# She holds the sword while he hammers and as he hands it back.
foreach(frame 2190 2290 2355)
  if(NOT out MATCHES "autoplay: frame ${frame} heroine [^\n]* sword 木の枝 plus [01] held 1 [^\n]* state EVENT_MAIN ")
    message(FATAL_ERROR "at frame ${frame}, in his talk, the heroine does not hold her sword:\n${out}")
  endif()
endforeach()
# "... heroine X Y STATE hp H camera CX CY ..." while the choice is open: the
# screen's centre, where the box is, 250 pixels or more to the right of her
# and of the smith (she stands within 80 of him), and the ground 100 pixels
# or more below it (their heads under the box's lower edge).
if(NOT out MATCHES "autoplay: frame 2190 heroine (-?[0-9]+) (-?[0-9]+) [A-Za-z]+ hp [0-9]+ camera (-?[0-9]+) (-?[0-9]+) ")
  message(FATAL_ERROR "no report of frame 2190:\n${out}")
endif()
math(EXPR aside "${CMAKE_MATCH_3} - ${CMAKE_MATCH_1}")
math(EXPR low "${CMAKE_MATCH_4} - ${CMAKE_MATCH_2}")
if(aside LESS 250 OR low LESS 100)
  message(FATAL_ERROR "with the smith's choice open the camera is ${aside} pixels right of the heroine and ${low} "
                      "above her: the box covers the speakers or the village beyond")
endif()

# --- Composing with one sword: no screen of empty cells, the branch back in
# her hands.
include(${CMAKE_CURRENT_LIST_DIR}/AutoplayRun.cmake)
autoplay_in(DIR compose FRAMES 3520 INPUT ${COMPOSE_INPUT} SHOTS 2230 2510 3100 3500 PREFIX compose)
expect_no_script_error()
expect("the choice to compose is taken" out MATCHES "autoplay: frame 2230 heroine [^\n]* state EVENT_MAIN")
expect("with one sword he hands it back and the field comes back"
       out MATCHES "autoplay: frame 2510 heroine [^\n]* sword 木の枝 plus 0 held 1 [^\n]* state FIELD ")

# --- Two swords: the rod bought (150 - 120), his line read, the screen of
# swords is open with the cursor's blue on the first cell and not beside it.
expect("the rod was not bought" out MATCHES "autoplay: frame 3100 heroine [^\n]* money 30 [^\n]* state FIELD ")
expect("the screen of swords is not open" out MATCHES "autoplay: frame 3500 heroine [^\n]* sword none [^\n]* state EVENT_MAIN ")
pixels_of(${WORK}/compose_3500.png 316 215 48 48 50 89 150 12 first)
pixels_of(${WORK}/compose_3500.png 366 215 48 48 50 89 150 12 second)
if(first LESS 400 OR second GREATER 0)
  message(FATAL_ERROR "the cursor's blue: ${first} pixels on the first cell, ${second} on the second; "
                      "expected the first cell chosen as the screen opens")
endif()
