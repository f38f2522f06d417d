# Installing the game like a desktop application (GNU folders, desktop entry, icons, AppStream
# metainfo, man page), and the .deb package made by CPack from the same rules.
include_guard(GLOBAL)
include(GNUInstallDirs)

set(FM_APP_ID org.fortmerge.FortMerge)
set(FM_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging)
set(FM_PACKAGING_OUT ${PROJECT_BINARY_DIR}/packaging)

# The icon is drawn once as SVG; the hicolor sizes are rendered from it at build time.
find_program(FM_RSVG_CONVERT rsvg-convert REQUIRED)
set(FM_ICON_SVG ${FM_CONTENT_DIR}/icons/fortmerge.svg)
set(FM_ICON_SIZES 16 24 32 48 64 128 256 512)
set(icon_pngs)
foreach(size IN LISTS FM_ICON_SIZES)
  set(png ${FM_PACKAGING_OUT}/icons/hicolor/${size}x${size}/apps/${FM_APP_ID}.png)
  add_custom_command(OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${FM_PACKAGING_OUT}/icons/hicolor/${size}x${size}/apps
    COMMAND ${FM_RSVG_CONVERT} -w ${size} -h ${size} ${FM_ICON_SVG} -o ${png}
    DEPENDS ${FM_ICON_SVG}
    COMMENT "Rendering the ${size}x${size} icon" VERBATIM)
  list(APPEND icon_pngs ${png})
endforeach()
add_custom_target(fm_icons ALL DEPENDS ${icon_pngs})

configure_file(${FM_PACKAGING_DIR}/${FM_APP_ID}.metainfo.xml ${FM_PACKAGING_OUT}/${FM_APP_ID}.metainfo.xml @ONLY)
configure_file(${FM_PACKAGING_DIR}/fortmerge.6 ${FM_PACKAGING_OUT}/fortmerge.6 @ONLY)

# The programs.
install(TARGETS fortmerge RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET fortmerge-server)
  install(TARGETS fortmerge-server RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

# The game's files: the design data it reads at run time and the assets the build generated.
# The executable finds them at <prefix>/share/fortmerge (see Paths::LocateGameFiles).
set(FM_SHARE_DEST ${CMAKE_INSTALL_DATADIR}/fortmerge)
install(DIRECTORY ${FM_CONTENT_DIR}/ DESTINATION ${FM_SHARE_DEST}/content
  PATTERN "*.py" EXCLUDE PATTERN "tables" EXCLUDE PATTERN "sounds" EXCLUDE PATTERN "icons" EXCLUDE)
install(FILES ${FM_DATA_DIR}/TableData.bin DESTINATION ${FM_SHARE_DEST}/data)
install(DIRECTORY ${FM_DATA_DIR}/Resources DESTINATION ${FM_SHARE_DEST}/data)
install(DIRECTORY ${FM_DATA_DIR}/Scenes DESTINATION ${FM_SHARE_DEST}/data FILES_MATCHING PATTERN "*.navmesh")

# Desktop integration.
install(FILES ${FM_PACKAGING_DIR}/${FM_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${FM_PACKAGING_OUT}/${FM_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(DIRECTORY ${FM_PACKAGING_OUT}/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
install(FILES ${FM_ICON_SVG} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME ${FM_APP_ID}.svg)
install(FILES ${FM_PACKAGING_OUT}/fortmerge.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

# The .deb: `cpack -G DEB --config build/CPackConfig.cmake` (or `cmake --build build --target package`).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME fortmerge)
set(CPACK_PACKAGE_VENDOR "The Fort Merge developers")
set(CPACK_PACKAGE_CONTACT "The Fort Merge developers <developers@fortmerge.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "casual strategy game: merge soldiers and storm the castle")
set(CPACK_PACKAGE_DESCRIPTION "Buy soldiers with gold, keep them in a camp, merge two equal soldiers into one of
the next level, place them on a 5 x 5 formation and watch both armies fight.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Fonts are read from the system's font folders at run time.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
set(CPACK_STRIP_FILES ON)
include(CPack)
