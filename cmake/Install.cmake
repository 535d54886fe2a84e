# Where an installed poolpark puts its files: the programs in bin/, the assets
# in share/poolpark/ (the programs look there first, relative to themselves),
# the icon in the hicolor theme, the menu entry and the AppStream metadata.
include(GNUInstallDirs)

install(TARGETS poolpark-sim RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET poolpark)
  install(TARGETS poolpark RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/poolpark
        PATTERN "LICENSES.md" EXCLUDE)
install(FILES ${CMAKE_SOURCE_DIR}/assets/LICENSES.md DESTINATION ${CMAKE_INSTALL_DOCDIR} OPTIONAL)
foreach(size 64 128 256 512)
  install(FILES ${CMAKE_SOURCE_DIR}/assets/icons/poolpark-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME poolpark.png)
endforeach()
install(FILES ${CMAKE_SOURCE_DIR}/packaging/poolpark.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
configure_file(${CMAKE_SOURCE_DIR}/packaging/poolpark.metainfo.xml ${CMAKE_BINARY_DIR}/poolpark.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/poolpark.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# A Debian package of the release build: `cpack -G DEB` in build/release.
set(CPACK_PACKAGE_NAME poolpark)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_CONTACT "poolpark developers <noreply@poolpark.invalid>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# The shared libraries the programs link are read off the binaries; the font is a file they open.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-league-spartan")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Run a water park of four pools: carry trash to the shredder, collect the money,\n unlock pools, and steer a vacuum robot to clean them.")
include(CPack)
