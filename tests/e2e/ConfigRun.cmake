# The configuration page on a copy of the demo root: the music meter clicked
# at 50 % halves the music's volume on the audio device at once, and the
# 30 fps choice makes every other frame a repeat of the one before, while at
# 60 fps every frame of the open menu differs. Then by keyboard: the ring's
# arrows show the page of each button they reach, and on the page the
# cursor's cell is framed and its row's label coloured.
include(${CMAKE_CURRENT_LIST_DIR}/AutoplayRun.cmake)
set(shots 745 746 747 840 960 961 962 980)
autoplay_on_demo_copy(FRAMES 1370 SHOTS ${shots} 1170 1250 1360 PREFIX config)
expect_no_script_error()
expect("the run did not end in the field" out MATCHES "autoplay: 1370 frames, state FIELD")
foreach(frame ${shots})
  if(NOT out MATCHES "autoplay: frame ${frame} [^\n]* menu ([a-z]+)( category ([0-9]) ring -?[0-9])?( item icon [^ \n]+)? bgm volume (-?[0-9]+) fps30 ([01])")
    message(FATAL_ERROR "no report of the pages at frame ${frame}:\n${out}")
  endif()
  set(menu_${frame} ${CMAKE_MATCH_1})
  set(category_${frame} ${CMAKE_MATCH_3})
  set(volume_${frame} ${CMAKE_MATCH_5})
  set(fps30_${frame} ${CMAKE_MATCH_6})
  file(SHA256 ${WORK}/config_${frame}.png hash_${frame})
endforeach()
expect("the page is shown" menu_840 STREQUAL "open" AND category_840 EQUAL 4)
expect("the music plays at full volume first" volume_745 GREATER 100 AND fps30_745 EQUAL 0)
math(EXPR half "${volume_745} / 2")
expect("the meter at 50 % halves the music at once" volume_840 EQUAL half)
expect("the menu closed, the setting stays" menu_980 STREQUAL "closed" AND volume_980 EQUAL half AND fps30_980 EQUAL 1)
expect("at 60 fps every frame is drawn"
       NOT hash_745 STREQUAL hash_746 AND NOT hash_746 STREQUAL hash_747)
expect("at 30 fps one frame of two repeats the one before"
       (hash_960 STREQUAL hash_961 AND NOT hash_961 STREQUAL hash_962) OR
       (hash_961 STREQUAL hash_962 AND NOT hash_960 STREQUAL hash_961))

# By keyboard: each button the ring reaches shows its page.
expect("Down on the ring shows the skill page" out MATCHES "autoplay: frame 1170 heroine [^\n]* menu open category 1 ring 1 ")
expect("four Downs reach the configuration page" out MATCHES "autoplay: frame 1250 heroine [^\n]* menu open category 4 ring 4 ")
expect("the cursor is in the page" out MATCHES "autoplay: frame 1360 heroine [^\n]* menu open category 4 ring -1 ")
# Rows are 28 pixels apart from y 260; row 3 ("サウンド再生") at 344, its
# label centred at x 524, "モノラル" at 776; the cursor's colour (255, 214, 96).
set(shot ${WORK}/config_1360.png)
pixels_of(${shot} 700 326 152 36 255 214 96 40 on_cell)
pixels_of(${shot} 444 326 160 26 255 214 96 40 on_label)
pixels_of(${shot} 444 242 160 26 255 214 96 40 other_label)
pixels_of(${shot} 596 326 104 36 255 214 96 40 other_cell)
expect("the cursor's cell \"モノラル\" is framed in the cursor's colour (${on_cell} pixels)" on_cell GREATER 150)
expect("its row's label \"サウンド再生\" takes the cursor's colour (${on_label} pixels)" on_label GREATER 40)
expect("nothing else does (${other_label} on the first row's label, ${other_cell} on \"ステレオ\")"
       other_label EQUAL 0 AND other_cell LESS 20)
