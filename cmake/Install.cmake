# make install: the programs, the manual pages, the demo pack, a desktop entry and its
# icon, under CMAKE_INSTALL_PREFIX (DESTDIR honoured). The uninstall target removes what
# install_manifest.txt lists.
install(TARGETS vornview vornview-window memberlist RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# vornview's page names the installed demo pack.
configure_file(${PROJECT_SOURCE_DIR}/docs/man/vornview.1.in ${CMAKE_BINARY_DIR}/man/vornview.1 @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/docs/man/memberlist.1 ${CMAKE_BINARY_DIR}/man/memberlist.1 COPYONLY)
install(FILES ${CMAKE_BINARY_DIR}/man/vornview.1 ${CMAKE_BINARY_DIR}/man/memberlist.1
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
include(${PROJECT_SOURCE_DIR}/cmake/DemoPack.cmake)
vv_install_demo_pack(${PROJECT_SOURCE_DIR}/demo ${PROJECT_SOURCE_DIR}/tools/demo_pack_files.txt ${VV_DEMO_INSTALL_DIR})

configure_file(${PROJECT_SOURCE_DIR}/packaging/vornview.desktop.in ${CMAKE_BINARY_DIR}/vornview.desktop @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/vornview.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

# The icon: 16 x 8 cells of binary-text art rendered by vornview itself in 8-dot cells,
# 128 x 128 pixels. A cross build cannot run vornview and installs no icon.
if(NOT CMAKE_CROSSCOMPILING)
  set(icon ${CMAKE_BINARY_DIR}/vornview.png)
  set(icon_art ${PROJECT_SOURCE_DIR}/assets/VVICON.BIN)
  add_custom_command(OUTPUT ${icon}
    COMMAND vornview --render ${icon_art} --width 16 --8dot --colour ice -o ${icon}
    DEPENDS vornview ${icon_art}
    COMMENT "Rendering the desktop icon")
  add_custom_target(vornview_icon ALL DEPENDS ${icon})
  install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/128x128/apps)
endif()

add_custom_target(uninstall
  COMMAND ${CMAKE_COMMAND} -DMANIFEST=${CMAKE_BINARY_DIR}/install_manifest.txt -P ${PROJECT_SOURCE_DIR}/cmake/Uninstall.cmake
  COMMENT "Removing the files of the last install")
