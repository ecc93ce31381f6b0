# The village's ground on a copy of the demo root: from rest on the slope
# down to the jetty the heroine runs on past its foot (x 2000) instead of
# running in place there, and a run to either end of the map stops her with
# her body beside the drawn wall (the wall stops her centre at x 0 and
# 3200; the drawn earth begins half a body farther out).
include(${CMAKE_CURRENT_LIST_DIR}/AutoplayRun.cmake)
set(shots 1949 2000 2290 2490)
autoplay_on_demo_copy(FRAMES 2520 SHOTS ${shots} PREFIX ground)
expect_no_script_error()
heroine_report(1949)
expect("she stands on the slope above its foot (x ${x})" map STREQUAL "lakeside_village" AND x LESS 2000)
heroine_report(2000)
expect("she runs on past the slope's foot (x ${x})" x GREATER 2100)
heroine_report(2290)
expect("the right end stops her (x ${x})" x GREATER 3150 AND x LESS 3201)
heroine_report(2490)
expect("the left end stops her (x ${x})" x GREATER -1 AND x LESS 50)
foreach(frame ${shots})
  if(NOT EXISTS ${WORK}/ground_${frame}.png)
    message(FATAL_ERROR "no screenshot at frame ${frame}:\n${out}")
  endif()
endforeach()
