# make install: the two programs under bin/, the logo, example shaders and
# demo cartridge under share/tavik/ (the program finds the logo and shaders
# there, relative to its own folder, so a DESTDIR tree works as it is), a
# desktop entry for .nes files, the icon in the hicolor theme and the manual
# page.
include(GNUInstallDirs)
file(RELATIVE_PATH TAVIK_DATA_FROM_BIN ${CMAKE_INSTALL_FULL_BINDIR}
  ${CMAKE_INSTALL_FULL_DATADIR}/tavik)
target_compile_definitions(tavik PRIVATE TAVIK_DATA_FROM_BIN="${TAVIK_DATA_FROM_BIN}/")

install(TARGETS tavik tavik-headless RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES resources/logo.jpg DESTINATION ${CMAKE_INSTALL_DATADIR}/tavik)
install(DIRECTORY resources/shaders DESTINATION ${CMAKE_INSTALL_DATADIR}/tavik)
install(FILES ${DEMO_CARTRIDGE} DESTINATION ${CMAKE_INSTALL_DATADIR}/tavik)

set(TAVIK_INSTALLED_PROGRAM ${CMAKE_INSTALL_FULL_BINDIR}/tavik)
configure_file(resources/tavik.desktop.in tavik.desktop @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/tavik.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(size 16 32 48 128)
  install(FILES resources/icons/tavik-${size}.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME tavik.png)
endforeach()
install(FILES resources/tavik.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
