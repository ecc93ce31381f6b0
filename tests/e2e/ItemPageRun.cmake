# The item page on a copy of the demo root: the menu opens on it with
# nothing selected; the pointer and a click on the branch in the equipment grid selects it
# and the side panel takes its icon; Escape clears the selection and the
# panel empties again.
include(${CMAKE_CURRENT_LIST_DIR}/AutoplayRun.cmake)
set(shots 790 835 870)
autoplay_on_demo_copy(FRAMES 880 SHOTS ${shots} PREFIX item)
expect_no_script_error()
foreach(frame ${shots})
  if(NOT out MATCHES "autoplay: frame ${frame} heroine [^\n]* menu open category 0 ring (-?[0-9]) item icon ([^ \n]+)")
    message(FATAL_ERROR "no report of the item page at frame ${frame}:\n${out}")
  endif()
  set(icon_${frame} ${CMAKE_MATCH_2})
endforeach()
expect("the page opens with nothing selected" icon_790 STREQUAL "empty.png")
expect("the pointer selects the branch and the panel shows its icon"
       icon_835 MATCHES "[.]png$" AND NOT icon_835 STREQUAL "empty.png")
expect("Escape clears the selection" icon_870 STREQUAL "empty.png")
