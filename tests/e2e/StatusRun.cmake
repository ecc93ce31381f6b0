# The status page on a copy of the demo root: the menu opened over a new
# game shows, once the status button is clicked, the heroine's statistics
# and the equip buttons; the pointer on a button focuses it, Left warps it
# to the sword button and from there hands the input to the ring.
include(${CMAKE_CURRENT_LIST_DIR}/AutoplayRun.cmake)
set(shots 880 950 1010 1040 1070)
autoplay_on_demo_copy(FRAMES 1140 SHOTS ${shots} 1130 PREFIX status)
expect_no_script_error()
foreach(frame ${shots})
  if(NOT out MATCHES "autoplay: frame ${frame} heroine [^\n]* menu open category ([0-9]) ring (-?[0-9]) status focus (-?[0-9]) values ([0-9]+)")
    message(FATAL_ERROR "no report of the status page at frame ${frame}:\n${out}")
  endif()
  set(ring_${frame} ${CMAKE_MATCH_2})
  set(focus_${frame} ${CMAKE_MATCH_3})
  set(values_${frame} ${CMAKE_MATCH_4})
  if(NOT EXISTS ${WORK}/status_${frame}.png)
    message(FATAL_ERROR "no screenshot at frame ${frame}:\n${out}")
  endif()
endforeach()
expect("the click enters the status page with its twelve lines of statistics"
       ring_880 EQUAL -1 AND values_880 EQUAL 12 AND focus_880 EQUAL -1)
expect("the pointer on the sword button focuses it" focus_950 EQUAL 0)
expect("on the accessory button" focus_1010 EQUAL 1)
expect("Left warps it back to the sword button" focus_1040 EQUAL 0 AND ring_1040 EQUAL -1)
expect("Left on the sword button hands the input to the ring" ring_1070 EQUAL 2)
expect("a right click closes the menu" out MATCHES "autoplay: frame 1130 heroine [^\n]* menu closed")
