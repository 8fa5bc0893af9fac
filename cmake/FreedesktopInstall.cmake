# A freedesktop program's files beside its executables, as any distribution installs them
# (debian/ packages them for Debian): the menu entry, the metadata, the icon theme's images and
# the manual page.
function(nurapon_install_freedesktop_files icon_theme)
    install(FILES ${PROJECT_SOURCE_DIR}/data/org.nurapon.Nurapon.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    install(FILES ${PROJECT_SOURCE_DIR}/data/org.nurapon.Nurapon.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
    install(DIRECTORY ${icon_theme} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
    install(FILES ${PROJECT_SOURCE_DIR}/data/nurapon.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endfunction()
