# The game menu over the field on a copy of the demo root: a right click and
# the menu key open it over the paused field, the arrows and the pointer walk
# the ring (the page under the ring's selection shows; the world map's waits
# for Z), a page is entered and left, cancel closes it, and the heroine runs
# again after each closing. The report of each screenshot frame says
# where she is and how the menu stands.
set(shots 690 712 740 770 790 830 850 870 890 920 985 1040 1090 1101 1110 1118 1130 1200 1265)
include(${CMAKE_CURRENT_LIST_DIR}/AutoplayRun.cmake)
autoplay_on_demo_copy(FRAMES 1280 SHOTS ${shots} PREFIX menu)
if(NOT out MATCHES "autoplay: 1280 frames, state FIELD")
  message(FATAL_ERROR "the run did not end in the field:\n${out}")
endif()
expect_no_script_error()

# "autoplay: frame N heroine X Y ... menu (closed|open|closing) [category C ring R]"
foreach(frame ${shots})
  if(NOT out MATCHES "autoplay: frame ${frame} heroine (-?[0-9]+) (-?[0-9]+) [^\n]* menu ([a-z]+)( category ([0-9]) ring (-?[0-9]))?")
    message(FATAL_ERROR "no report of the menu at frame ${frame}:\n${out}")
  endif()
  set(x_${frame} ${CMAKE_MATCH_1})
  set(menu_${frame} ${CMAKE_MATCH_3})
  set(category_${frame} ${CMAKE_MATCH_5})
  set(ring_${frame} ${CMAKE_MATCH_6})
  if(NOT EXISTS ${WORK}/menu_${frame}.png)
    message(FATAL_ERROR "no screenshot at frame ${frame}:\n${out}")
  endif()
endforeach()

expect("no menu before the click" menu_690 STREQUAL "closed")
expect("a right click opens it on the item page, the ring left alone"
       menu_712 STREQUAL "open" AND category_712 EQUAL 0 AND ring_712 EQUAL -1)
expect("the field is paused under it" x_712 EQUAL x_740 AND x_740 EQUAL x_830)
expect("Left in the page reaches the category tabs, Left again the ring" ring_770 EQUAL 0 AND category_770 EQUAL 0)
expect("Down walks the ring and shows the page under it" ring_790 EQUAL 1 AND category_790 EQUAL 1)
expect("the ring keeps the input on the page's button" category_830 EQUAL 1 AND ring_830 EQUAL 1)
expect("Z on the shown page's button enters it" ring_850 EQUAL -1 AND category_850 EQUAL 1)
expect("X in the page goes back to the ring" ring_870 EQUAL 1 AND menu_870 STREQUAL "open")
expect("Esc on the ring closes the menu" menu_890 STREQUAL "closing" OR menu_890 STREQUAL "closed")
expect("the menu is gone" menu_920 STREQUAL "closed")
expect("she runs again after the closing" x_985 GREATER x_920)
expect("the menu key opens it on the last page with the ring on it"
       menu_1040 STREQUAL "open" AND category_1040 EQUAL 1 AND ring_1040 EQUAL 1)
expect("the pointer clicks the status button" category_1090 EQUAL 2 AND ring_1090 EQUAL -1)
expect("the status page keeps the input" ring_1101 EQUAL -1 AND menu_1101 STREQUAL "open")
expect("X in the status page goes back to the ring" ring_1118 EQUAL 2 AND menu_1118 STREQUAL "open")
expect("Down walks on to the world map's button, whose page waits for Z" ring_1130 EQUAL 3 AND category_1130 EQUAL 3
       AND out MATCHES "autoplay: frame 1130 heroine [^\n]* worldmap 0 ")
expect("a right click on the ring closes it" menu_1200 STREQUAL "closed")
expect("she runs again" x_1265 GREATER x_1200)
