# Saves far bigger than a play makes (written by extreme-saves, EXTREME):
# records with 10,000 and 100,000 swords, and one holding the most a play
# can (every list at its bound, every flag). Each record 1 is taken up at
# the shore stone (INPUT) and must be entered whole: the heroine in the
# field on the record's map with every sword in her bag, and no script of
# the game held by its budget on the way (autoplay_in's checks) however
# long the host takes to build the items.
include(${CMAKE_CURRENT_LIST_DIR}/AutoplayRun.cmake)
fresh_work()
execute_process(COMMAND ${EXTREME} ${WORK}/saves RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the saves were not written (${rc}): ${err}")
endif()
# NAME:N: she holds N swords of the kind she has in hand (in the fullest
# save, a fifth of its 999 pieces of equipment).
foreach(save big:10000 huge:100000 most:200)
  string(REPLACE ":" ";" save ${save})
  list(GET save 0 name)
  list(GET save 1 swords)
  autoplay_in(DIR ${name} FRAMES 1100 INPUT ${INPUT} SHOTS 1050 SAVE ${WORK}/saves/${name}/SaveData)
  heroine_report(1050)
  expect("${name}: the record is entered" slot EQUAL 1 AND map STREQUAL "cunya_bedroom" AND state STREQUAL "FIELD")
  expect("${name}: she holds ${swords} swords of the kind in hand" out MATCHES "autoplay: frame 1050 heroine [^\n]* held ${swords} ")
endforeach()
