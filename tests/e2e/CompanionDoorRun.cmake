# Natsume joins in the village and goes with the heroine through the house
# door into the bedroom and back: on each side of the door she comes to
# stand by the heroine on the floor, neither left behind nor pressed
# jumping against the bedroom's right wall beside the door.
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
  # The bedroom's right wall begins at x 1560; a body 40 pixels wide
  # pressed against it stands at 1540.
  if(map STREQUAL "cunya_bedroom" AND cx GREATER 1530)
    message(FATAL_ERROR "at frame ${frame} Natsume is against the bedroom's right wall (x ${cx}):\n${out}")
  endif()
endfunction()
foreach(frame ${bedroom_frames})
  check(${frame} cunya_bedroom)
endforeach()
foreach(frame ${village_frames})
  check(${frame} lakeside_village)
endforeach()
