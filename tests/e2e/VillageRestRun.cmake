# A new player in the village at level 1 (village_rest_input.txt): the
# village is a place to talk, trade and rest in; its frogs and water spiders
# keep to the jetty's foot, guarding the ferry. After the village head's
# greeting she stands at the arrival door for two minutes with no key
# pressed: her hit points stay full while the enemies live on the bank.
# Then the README's route: the smith tempers her sword, the shop opens and
# closes, and she comes down to the jetty's foot untouched; there the guards
# fight her, and she takes the ferry to the shrine island, never defeated.
include(${CMAKE_CURRENT_LIST_DIR}/AutoplayRun.cmake)
# Every ten seconds of the two minutes at the door.
set(standing 2400 3000 3600 4200 4800 5400 6000 6600 7200 7800 8400 9000 9600)
autoplay_on_demo_copy(FRAMES 12300 SHOTS ${standing} 9790 10200 10900 11258 12290 PREFIX village)
expect_no_script_error()

# The bank's enemies in a report: `enemy X Y` each.
function(enemies_at frame)
  if(NOT out MATCHES "autoplay: frame ${frame} heroine ([^\n]*)")
    message(FATAL_ERROR "no report at frame ${frame}:\n${out}")
  endif()
  string(REGEX MATCHALL " enemy -?[0-9]+" places "${CMAKE_MATCH_1}")
  string(REGEX REPLACE " enemy " "" places "${places}")
  set(places ${places} PARENT_SCOPE)
endfunction()

set(seen 0)
foreach(frame ${standing})
  heroine_report(${frame})
  if(NOT x EQUAL 200 OR NOT hp EQUAL 120 OR NOT state STREQUAL "FIELD" OR NOT map STREQUAL "lakeside_village"
     OR NOT companions EQUAL 1)
    message(FATAL_ERROR "standing at the door after the greeting, at frame ${frame}: x ${x}, hp ${hp}, ${state} "
                        "on ${map} with ${companions} companions; expected x 200, hp 120, FIELD, Natsume along:\n${out}")
  endif()
  enemies_at(${frame})
  foreach(ex ${places})
    # The bank begins at 2000, where the street's slope ends.
    if(ex LESS 1950)
      message(FATAL_ERROR "at frame ${frame} an enemy is at x ${ex}, in the village:\n${out}")
    endif()
    math(EXPR seen "${seen} + 1")
  endforeach()
endforeach()
expect("no frog or water spider lived on the bank while she stood at the door" seen GREATER 0)

heroine_report(9790)
expect("she did not come to the smith untouched" x GREATER 1120 AND x LESS 1280 AND hp EQUAL 120)
expect("the smith did not temper her sword, held in her hand"
       out MATCHES "autoplay: frame 10200 heroine [^\n]* hp 120 [^\n]* sword 木の枝 plus 1 held 1 [^\n]* state FIELD ")
expect("the shop is not open at frame 10900"
       out MATCHES "autoplay: frame 10900 heroine 1[56][0-9][0-9] [^\n]* hp 120 [^\n]* state EVENT_MAIN ")
heroine_report(11258)
expect("she did not reach the jetty's foot untouched" x GREATER 2000 AND hp EQUAL 120 AND state STREQUAL "FIELD")
heroine_report(12290)
expect("she did not take the ferry to the shrine island" map STREQUAL "lake_shrine" AND state STREQUAL "FIELD"
       AND hp GREATER 0)
# A defeat stops the music; only the title's end does, before the village.
string(REGEX MATCHALL "autoplay: frame [0-9]+ music none" stops "${out}")
foreach(stop ${stops})
  string(REGEX REPLACE "[^0-9]" "" at "${stop}")
  expect("the music stopped at frame ${at}: a defeat" at LESS 1300)
endforeach()
