# Natsume joins in the village and goes with the heroine through the house
# door into the bedroom and back: on each side of the door she arrives a
# step from the heroine (not on her, hidden behind her) and stands by her on
# the floor, neither left behind nor pressed jumping against the bedroom's
# right wall beside the door. Then she follows where the heroine walks.
include(${CMAKE_CURRENT_LIST_DIR}/AutoplayRun.cmake)
set(bedroom_frames 2700 2750 2800 2850 2890)
set(village_frames 3100 3150 3200)
autoplay_on_demo_copy(FRAMES 3210 SHOTS ${bedroom_frames} ${village_frames} PREFIX door)
expect_no_script_error()

# "autoplay: frame N heroine X Y STATE ... map M ... companions C ... companion X Y"
function(check frame map)
  if(NOT out MATCHES "autoplay: frame ${frame} heroine (-?[0-9]+) (-?[0-9]+) [^\n]* map ${map} [^\n]* companions 1 [^\n]* companion (-?[0-9]+) (-?[0-9]+)")
    message(FATAL_ERROR "at frame ${frame} the heroine and Natsume are not both in ${map}:\n${out}")
  endif()
  set(hx ${CMAKE_MATCH_1})
  set(hy ${CMAKE_MATCH_2})
  set(cx ${CMAKE_MATCH_3})
  set(cy ${CMAKE_MATCH_4})
  math(EXPR dx "${cx} - ${hx}")
  math(EXPR dy "${cy} - ${hy}")
  # Beside her (within two of her path-search cells), and on the floor: a
  # companion body four pixels shorter stands two pixels lower.
  if(dx LESS -302 OR dx GREATER 302 OR dy LESS -10 OR dy GREATER 10)
    message(FATAL_ERROR "at frame ${frame} Natsume is at ${cx} ${cy}, not beside the heroine at ${hx} ${hy}:\n${out}")
  endif()
  # A body pressed against the bedroom's right wall stands at 1559.
  if(map STREQUAL "cunya_bedroom" AND cx GREATER 1530)
    message(FATAL_ERROR "at frame ${frame} Natsume is against the bedroom's right wall (x ${cx}):\n${out}")
  endif()
  set(dx ${dx} PARENT_SCOPE)
  set(cx ${cx} PARENT_SCOPE)
  set(hx ${hx} PARENT_SCOPE)
endfunction()
foreach(frame ${bedroom_frames})
  check(${frame} cunya_bedroom)
endforeach()
# Just through each door she stands a step from the heroine, both drawn.
foreach(pair "2700;cunya_bedroom" "3100;lakeside_village")
  list(GET pair 0 frame)
  list(GET pair 1 map)
  check(${frame} ${map})
  if(dx GREATER -40 AND dx LESS 40)
    message(FATAL_ERROR "at frame ${frame} Natsume (x ${cx}) arrived on the heroine (x ${hx}):\n${out}")
  endif()
endforeach()
foreach(frame ${village_frames})
  check(${frame} lakeside_village)
endforeach()

# --- Natsume follows where the heroine walks: along the flat street without
# hopping, past the bed in the bedroom, over the flat stone on the island;
# wherever the heroine has stopped she stands a companion's distance from
# her (not on her, half hidden), and close by.
set(street_frames 2020 2040 2060 2080 2100 2120)
set(stopped_frames 2190 2650 3150)
autoplay_in(DIR follow FRAMES 3200 INPUT ${CMAKE_CURRENT_LIST_DIR}/companion_follow_input.txt
            SHOTS ${street_frames} ${stopped_frames} PREFIX follow)
expect_no_script_error()
foreach(frame ${street_frames})
  check(${frame} lakeside_village)
  if(dx GREATER -1)
    message(FATAL_ERROR "at frame ${frame} Natsume (x ${cx}) is not behind the heroine (x ${hx}):\n${out}")
  endif()
endforeach()
foreach(pair "2190;lakeside_village" "2650;cunya_bedroom" "3150;lake_shrine")
  list(GET pair 0 frame)
  list(GET pair 1 map)
  check(${frame} ${map})
  expect("at frame ${frame} the heroine stands still" out MATCHES "autoplay: frame ${frame} heroine -?[0-9]+ -?[0-9]+ stand ")
  expect("at frame ${frame} Natsume (x ${cx}) keeps a companion's distance from the heroine (x ${hx})"
         (dx LESS -39 AND dx GREATER -152) OR (dx GREATER 39 AND dx LESS 152))
endforeach()
# The bed stands from 480 to 720 (she walks in front of it), the flat stone
# from 1420 to 1730.
check(2650 cunya_bedroom)
expect("Natsume follows the heroine past the bed's right end (x ${cx})" cx LESS 720)
check(3150 lake_shrine)
expect("Natsume follows the heroine over the flat stone (x ${cx})" cx GREATER 1730)
