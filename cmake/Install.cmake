# `cmake --install BUILD [--prefix DIR]`: the game in bin/, the demo's game
# root (as the demo-root target builds it) in share/lakesong/demo, the
# game's icon in share/icons/hicolor in the sizes desktops use, a desktop
# entry in share/applications that starts the installed game on the
# installed root with its AppStream metainfo in share/metainfo, and the
# manual pages of lakesong (6) and gdtool (1). The installed root is
# read-only for players: the game keeps their saves in their own data
# folder (data/SaveFolder.h).
include(GNUInstallDirs)
install(TARGETS lakesong RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# Not the saves ./run.sh made in the build's root, nor the icons, which go
# where desktops look for them.
install(DIRECTORY ${PROJECT_BINARY_DIR}/demo-root/ DESTINATION ${CMAKE_INSTALL_DATADIR}/lakesong/demo
        PATTERN SaveData EXCLUDE PATTERN desktop EXCLUDE)
# The mark that keeps the game from ever writing into the installed root,
# even run by a user who could write it (data/SaveFolder.h).
install(FILES ${PROJECT_SOURCE_DIR}/cmake/installed-root-marker.txt
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lakesong/demo RENAME .lakesong-installed)
# Drawn by the demo's recipes (demo/assets/desktop.lua).
foreach(size 16 24 32 48 64 128 256)
  install(FILES ${PROJECT_BINARY_DIR}/demo-root/desktop/lakesong_${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME lakesong.png)
endforeach()
# What software centres read of the game (AppStream), beside the entry it
# launches; and the manual pages of the game and of the data compiler.
configure_file(${PROJECT_SOURCE_DIR}/cmake/lakesong.metainfo.xml
               ${PROJECT_BINARY_DIR}/metainfo/org.lakesong.lakesong.metainfo.xml @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/metainfo/org.lakesong.lakesong.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${PROJECT_SOURCE_DIR}/docs/man/lakesong.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${PROJECT_SOURCE_DIR}/docs/man/gdtool.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# The entry names installed paths, so it is written at install time, when
# the prefix is known.
install(CODE "
  set(LAKESONG_DESKTOP_TEMPLATE \"${PROJECT_SOURCE_DIR}/cmake/lakesong.desktop.in\")
  set(LAKESONG_DESKTOP_WORK \"${PROJECT_BINARY_DIR}/desktop-entry\")
  set(LAKESONG_BINDIR \"${CMAKE_INSTALL_BINDIR}\")
  set(LAKESONG_DATADIR \"${CMAKE_INSTALL_DATADIR}\")
  include(\"${PROJECT_SOURCE_DIR}/cmake/InstallDesktopEntry.cmake\")
")

# What a game's author needs (docs/making-a-game.md): the headless player,
# the data compiler, the recipes' runner and the packer beside the game in
# bin/; the kit, the demo's sources (tables, scripts, asset recipes) whose
# interface every game takes, in share/lakesong/kit; and the guide with its
# pages, its example game, the scripting reference and the tools' notes in
# share/doc/lakesong, laid out as in the repository so that their links hold
# (the example's kit/ is a link to demo/ there: an author copies the kit).
install(TARGETS lakesong-autoplay gdtool assetgen qzpack RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# Built with the game's libraries shared, the programs find them in the
# prefix's lib/lakesong.
if(LAKESONG_SHARED_LIBS)
  set(lakesong_installed_programs lakesong lakesong-autoplay gdtool assetgen qzpack)
  set_target_properties(${lakesong_installed_programs} PROPERTIES
                        INSTALL_RPATH "$ORIGIN/../${CMAKE_INSTALL_LIBDIR}/lakesong")
  install(TARGETS platform platform_sdl core data services gui game app assetgen_core gdtool_archives
          LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/lakesong)
endif()
install(DIRECTORY ${PROJECT_SOURCE_DIR}/demo/tables ${PROJECT_SOURCE_DIR}/demo/scripts ${PROJECT_SOURCE_DIR}/demo/assets
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lakesong/kit)
set(LAKESONG_INSTALL_DOCS ${CMAKE_INSTALL_DATADIR}/doc/lakesong)
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${LAKESONG_INSTALL_DOCS})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs DESTINATION ${LAKESONG_INSTALL_DOCS} PATTERN kit EXCLUDE PATTERN man EXCLUDE)
install(FILES ${PROJECT_SOURCE_DIR}/tools/README.md DESTINATION ${LAKESONG_INSTALL_DOCS}/tools)
install(FILES ${PROJECT_SOURCE_DIR}/demo/assets/README.md DESTINATION ${LAKESONG_INSTALL_DOCS}/demo/assets)
