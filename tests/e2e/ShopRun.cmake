# The shopkeeper's shop on a copy of the demo root: one good bought (the
# money down by its price), sold again from the ordinary items' category
# (the money up by its sell price), the sword she wears sold with its note
# shown in the shop, the shop left at once to the field, taking the note
# along (not left over the villagers); no script fails and every picture
# the shop asks for is there.
include(${CMAKE_CURRENT_LIST_DIR}/AutoplayRun.cmake)

autoplay_on_demo_copy(FRAMES 3800 SHOTS 3290 3400 3470 3600 3638 3660 3720 PREFIX shop)
expect_no_script_error()
expect("the run did not end in the field" out MATCHES "autoplay: 3800 frames, state FIELD")
expect("the shop names a good the tables do not know" NOT out MATCHES "存在しないので無視します")
foreach(pair "3290;150" "3400;120" "3470;120" "3600;135")
  list(GET pair 0 frame)
  list(GET pair 1 money)
  expect("money at frame ${frame} is not ${money}" out MATCHES "autoplay: frame ${frame} heroine [^\n]* money ${money} ")
endforeach()
expect("the shop was not open while buying and selling" out MATCHES "autoplay: frame 3600 heroine [^\n]* state EVENT_MAIN")
expect("selling the sword she wears shows its note in the shop"
       out MATCHES "autoplay: frame 3638 heroine [^\n]* money 155 [^\n]* sword none [^\n]* state EVENT_MAIN [^\n]* notes 1")
expect("the note leaves with the shop"
       out MATCHES "autoplay: frame 3660 heroine [^\n]* notes 0")
