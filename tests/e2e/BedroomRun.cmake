# A new player's first room at level 1 (bedroom_input.txt): its frog keeps
# to the bed, so the way along the floor from her room's stone to the far
# door is one she walks without a fight, and standing two minutes at that
# door keeps her hit points. Then the README's route goes on through the
# door to the village's greeting.
include(${CMAKE_CURRENT_LIST_DIR}/AutoplayRun.cmake)
# Every ten seconds of the two minutes at the door, then the walk back to
# the stone, the way to the door again and the village.
set(standing 1760 2400 3000 3600 4200 4800 5400 6000 6600 7200 7800 8400 8960)
set(walking 9100 9200 9300 9400 9540)
autoplay_on_demo_copy(FRAMES 9800 SHOTS ${standing} ${walking} 9790 PREFIX bedroom)
expect_no_script_error()

# The bed's top runs from x 480 to 720, 100 pixels over the floor.
set(frog 0)
foreach(frame ${standing} ${walking})
  heroine_report(${frame})
  if(NOT hp EQUAL 120 OR NOT state STREQUAL "FIELD" OR NOT map STREQUAL "cunya_bedroom" OR NOT slot EQUAL 1)
    message(FATAL_ERROR "in her room at frame ${frame}: x ${x}, hp ${hp}, ${state} on ${map}, record ${slot}; "
                        "expected hp 120 in the field of cunya_bedroom, record 1:\n${out}")
  endif()
  if(NOT out MATCHES "autoplay: frame ${frame} heroine [^\n]* enemy (-?[0-9]+) (-?[0-9]+)")
    continue()
  endif()
  if(CMAKE_MATCH_1 LESS 470 OR CMAKE_MATCH_1 GREATER 730 OR CMAKE_MATCH_2 LESS 190)
    message(FATAL_ERROR "at frame ${frame} the frog is at ${CMAKE_MATCH_1} ${CMAKE_MATCH_2}, off the bed:\n${out}")
  endif()
  math(EXPR frog "${frog} + 1")
endforeach()
expect("no frog lived on the bed while she stood at the door and walked past it" frog GREATER 10)
foreach(frame ${standing})
  heroine_report(${frame})
  expect("she did not stand at the far door at frame ${frame}" x GREATER 1400 AND x LESS 1500)
endforeach()
heroine_report(9200)
expect("she did not walk back to her room's stone" x LESS 420)
heroine_report(9790)
expect("the far door did not lead to the village's greeting" map STREQUAL "lakeside_village"
       AND state STREQUAL "EVENT_MAIN" AND hp EQUAL 120)
