# The world-map page on a copy of the demo root after the heroine has been
# to the village (whose head raises the next picture's flag) and to her
# room: the page darkens the menu, then marks both places, joined by their
# route; the pointer over the village opens its window; the wheel zooms;
# Esc returns to the ring, on the item page.
include(${CMAKE_CURRENT_LIST_DIR}/AutoplayRun.cmake)
set(shots 2125 2160 2190 2220 2270)
autoplay_on_demo_copy(FRAMES 2280 SHOTS ${shots} PREFIX worldmap)
expect_no_script_error()
expect("the run did not end in the field" out MATCHES "autoplay: 2280 frames, state FIELD")
expect("the village head raised the picture's flag" out MATCHES "autoplay: flag map_1600 1")
foreach(frame ${shots})
  if(NOT out MATCHES "autoplay: frame ${frame} [^\n]* menu ([a-z]+) category ([0-9]) ring (-?[0-9]) [^\n]* worldmap ([0-3]) places ([0-9]+)")
    message(FATAL_ERROR "no report of the world map at frame ${frame}:\n${out}")
  endif()
  set(category_${frame} ${CMAKE_MATCH_2})
  set(ring_${frame} ${CMAKE_MATCH_3})
  set(state_${frame} ${CMAKE_MATCH_4})
  set(places_${frame} ${CMAKE_MATCH_5})
endforeach()
expect("the page darkens first" category_2125 EQUAL 3 AND state_2125 EQUAL 1)
expect("then shows both places" state_2160 EQUAL 2 AND places_2160 EQUAL 2)
expect("Esc returns to the ring on the item page" category_2270 EQUAL 0 AND ring_2270 EQUAL 0 AND state_2270 EQUAL 0)
