# A quiet console: Natsume follows the heroine for a minute (she joins in
# the village, both are put in the bedroom, where the heroine runs back and
# forth) and the console shows nothing but the run's own lines; the path
# search's trace (and the map loads') is a developer's. The same play with
# --verbose shows the trace.
include(${CMAKE_CURRENT_LIST_DIR}/AutoplayRun.cmake)
set(minute 2070 3200 4000 5590)
autoplay_on_demo_copy(FRAMES 5600 SHOTS ${minute} PREFIX minute)
string(REGEX REPLACE "(^|\n)autoplay: [^\n]*" "" others "${out}")
string(STRIP "${others}" others)
if(NOT others STREQUAL "")
  message(FATAL_ERROR "the console shows more than the run's own lines:\n${others}")
endif()
set(last "")
foreach(frame ${minute})
  if(NOT out MATCHES "autoplay: frame ${frame} heroine (-?[0-9]+) [^\n]* map cunya_bedroom [^\n]* companions 1 [^\n]* companion (-?[0-9]+) [^\n]* state FIELD")
    message(FATAL_ERROR "at frame ${frame} the heroine and Natsume are not both in the bedroom's field:\n${out}")
  endif()
  math(EXPR apart "${CMAKE_MATCH_2} - ${CMAKE_MATCH_1}")
  expect("Natsume is by the heroine at frame ${frame} (${apart} px apart)" apart GREATER -303 AND apart LESS 303)
  list(APPEND places ${CMAKE_MATCH_2})
endforeach()
list(REMOVE_DUPLICATES places)
list(LENGTH places moved)
expect("Natsume walks with the heroine (at ${places})" moved GREATER 2)

autoplay_in(DIR verbose FRAMES 2100 INPUT ${INPUT} ARGS --verbose)
expect("the path search's trace shows with --verbose" out MATCHES "\n発見\n開始ノード>[^\n]*\n")
