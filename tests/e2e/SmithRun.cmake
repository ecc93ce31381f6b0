# The smith tempers the heroine's sword on a copy of the demo root: the
# report of her equipped sword before and after shows its plus value up by
# one and exactly one sword of its name held, and all through his talk she
# holds it; the village head's welcome has ended before (Natsume walks with
# her); while his choice is open the camera frames them left of the
# screen's centre and low, so that the box there stands over the sky,
# clear of them, of his balloon and of the village box and the shopkeeper
# further on; then the shopkeeper's visit
# runs through her shop and back to the field; no event script fails and
# every good of the shop is known. A second run, with the spare branch from
# her room's chest in her bag, asks him to compose with the branch she
# wears and no other material: he says there is nothing to compose with,
# gives it back and the field comes back; then, with the rod bought, the
# screen of her swords opens on the rod, the first sword it can take (the
# keyboard's cursor shows before any arrow key), Z on the spare branch
# says why it cannot be taken, and the rod composed in, the branch comes
# back to her hand.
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
autoplay_in(DIR compose FRAMES 4200 INPUT ${COMPOSE_INPUT} SHOTS 2430 2710 3300 3700 3780 3850 3990 4190
            PREFIX compose)
expect_no_script_error()
expect("the choice to compose is taken" out MATCHES "autoplay: frame 2430 heroine [^\n]* state EVENT_MAIN")
expect("with one sword he hands it back and the field comes back"
       out MATCHES "autoplay: frame 2710 heroine [^\n]* sword 木の枝 plus 0 held 2 [^\n]* state FIELD ")
# --- Two swords besides hers: the rod bought (150 - 120), his line read, the
# screen of swords is open with the cursor's blue on the rod in the second
# cell, not on the spare branch in the first.
expect("the rod was not bought" out MATCHES "autoplay: frame 3300 heroine [^\n]* money 30 [^\n]* state FIELD ")
expect("the screen of swords is not open" out MATCHES "autoplay: frame 3700 heroine [^\n]* sword none [^\n]* state EVENT_MAIN ")
pixels_of(${WORK}/compose_3700.png 316 215 48 48 50 89 150 12 first)
pixels_of(${WORK}/compose_3700.png 366 215 48 48 50 89 150 12 second)
if(second LESS 400 OR first GREATER 0)
  message(FATAL_ERROR "the cursor's blue: ${first} pixels on the spare branch's cell, ${second} on the rod's; "
                      "expected the screen to open on the rod")
endif()
# Z on the branch: a note says why, and the screen stays.
expect("no note says why the branch cannot be taken"
       out MATCHES "autoplay: frame 3780 heroine [^\n]* sword none [^\n]* state EVENT_MAIN [^\n]* notes 1")
expect("the note did not close by itself"
       out MATCHES "autoplay: frame 3850 heroine [^\n]* sword none [^\n]* state EVENT_MAIN [^\n]* notes 0")
# The rod composed in: the branch is in her hand again while he says what
# it became, and the talk ends in the field.
expect("the branch did not come back composed"
       out MATCHES "autoplay: frame 3990 heroine [^\n]* sword 木の枝 plus 0 held 2 [^\n]* state EVENT_MAIN ")
expect("the talk did not end" out MATCHES "autoplay: frame 4190 heroine [^\n]* sword 木の枝 [^\n]* state FIELD ")
