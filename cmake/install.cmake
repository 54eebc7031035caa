# What `cmake --install` puts where (GNUInstallDirs): the binary, its data,
# and what a Linux desktop needs to show and launch it.
set(TF_DATA_INSTALL_DIR "${CMAKE_INSTALL_DATADIR}/tiltfeather")
set(TF_ICON_SVG "${CMAKE_SOURCE_DIR}/assets/icon/tiltfeather.svg")
set(TF_ICON_SIZES 16 24 32 48 64 128 256)  # px, the hicolor theme's usual sizes

install(TARGETS tiltfeather RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
install(TARGETS tiltfeather-sdl LIBRARY DESTINATION "${TF_MODULE_INSTALL_DIR}")
install(DIRECTORY assets/sprites assets/sounds assets/icon DESTINATION "${TF_DATA_INSTALL_DIR}"
  PATTERN "README.md" EXCLUDE)

# The icon's PNG sizes, rasterised at build time by the same rasteriser as the game's art.
set(TF_ICON_PNGS)
foreach(size IN LISTS TF_ICON_SIZES)
  set(png "${CMAKE_BINARY_DIR}/icons/${size}x${size}/${TF_APP_ID}.png")
  add_custom_command(OUTPUT "${png}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${CMAKE_BINARY_DIR}/icons/${size}x${size}"
    COMMAND svgpng "${TF_ICON_SVG}" ${size} "${png}"
    DEPENDS svgpng "${TF_ICON_SVG}"
    COMMENT "Rasterising the ${size}x${size} icon" VERBATIM)
  list(APPEND TF_ICON_PNGS "${png}")
  install(FILES "${png}" DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps")
endforeach()
add_custom_target(icons ALL DEPENDS ${TF_ICON_PNGS})
install(FILES "${TF_ICON_SVG}" DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps"
  RENAME "${TF_APP_ID}.svg")

configure_file(data/${TF_APP_ID}.metainfo.xml.in "${CMAKE_BINARY_DIR}/${TF_APP_ID}.metainfo.xml" @ONLY)
configure_file(data/tiltfeather.6.in "${CMAKE_BINARY_DIR}/tiltfeather.6" @ONLY)
install(FILES data/${TF_APP_ID}.desktop DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
install(FILES "${CMAKE_BINARY_DIR}/${TF_APP_ID}.metainfo.xml" DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")
install(FILES "${CMAKE_BINARY_DIR}/tiltfeather.6" DESTINATION "${CMAKE_INSTALL_MANDIR}/man6")
install(FILES LICENSE README.md DESTINATION "${CMAKE_INSTALL_DATADIR}/doc/tiltfeather")
