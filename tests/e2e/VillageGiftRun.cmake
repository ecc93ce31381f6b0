# The village head's gift to a hurt heroine (village_gift_input.txt): the
# nut heals her, and its green number has risen and gone before the label
# "スキルをおぼえた！" of the skill he teaches comes up over her head, so the
# number is never drawn over the label.
include(${CMAKE_CURRENT_LIST_DIR}/AutoplayRun.cmake)
set(shots)
foreach(frame RANGE 3530 3700 5)
  list(APPEND shots ${frame})
endforeach()
autoplay_on_demo_copy(FRAMES 3720 SHOTS ${shots} PREFIX gift)
expect_no_script_error()
heroine_report(3530)
expect("she did not come to the greeting hurt" hp LESS 100 AND state STREQUAL "EVENT_MAIN"
       AND map STREQUAL "lakeside_village")
heroine_report(3700)
set(healed ${hp})
# Over her head: the label's dark outline (the palette's ink, #4a4a5a) and the
# heal number's green (#48c46a, while it is drawn whole).
set(number 0)
set(label 0)
foreach(frame ${shots})
  pixels_of(${WORK}/gift_${frame}.png 180 395 240 42 74 74 90 25 ink)
  pixels_of(${WORK}/gift_${frame}.png 180 380 240 60 72 196 106 30 green)
  if(green GREATER 20)
    math(EXPR number "${number} + 1")
  endif()
  if(ink GREATER 40)
    math(EXPR label "${label} + 1")
  endif()
  if(green GREATER 20 AND ink GREATER 40)
    message(FATAL_ERROR "at frame ${frame} the heal number (${green} pixels) is drawn over the skill's label "
                        "(${ink} pixels)")
  endif()
endforeach()
expect("no heal number was seen (hit points ${healed})" number GREATER 0)
expect("no skill label was seen" label GREATER 0)
