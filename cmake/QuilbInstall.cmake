# Installing Quilb as a desktop application (freedesktop layout) and packaging it for Debian.
#
#   cmake --install build --prefix /usr/local          the program, its data, launcher, icons
#   (cd build && cpack -G DEB)                          quilb_<version>_<arch>.deb
#
# The program keeps the user's settings, marks and catalogues in ~/.local/share/quilb (or
# $QUILB_HOME); the installed data folder only holds what the program ships.
include(GNUInstallDirs)

set(QUILB_APP_ID io.github.quilb.Quilb)
set(QUILB_DESKTOP_DIR ${CMAKE_SOURCE_DIR}/resources/desktop)

install(TARGETS quilb RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The demo cache generator, so an installed copy can try the program on a generated cache.
if(TARGET quilb-gendata)
    install(TARGETS quilb-gendata RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
# The process that reads other programs' index files; the program finds it there from its own folder.
install(TARGETS quilb-read-index RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/quilb)
install(FILES ${CMAKE_SOURCE_DIR}/resources/app/Quilb.HLP ${CMAKE_SOURCE_DIR}/resources/app/HTMICO.GIF
              ${CMAKE_SOURCE_DIR}/resources/LOGO.png ${CMAKE_SOURCE_DIR}/resources/MRKICO.png
              ${CMAKE_SOURCE_DIR}/resources/QUILB.png ${CMAKE_SOURCE_DIR}/resources/SPLITTER.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/quilb)
install(FILES ${QUILB_DESKTOP_DIR}/${QUILB_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${QUILB_DESKTOP_DIR}/${QUILB_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${QUILB_DESKTOP_DIR}/${QUILB_APP_ID}.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size 16 32 48 64 128 256)
    install(FILES ${QUILB_DESKTOP_DIR}/icons/${size}x${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME ${QUILB_APP_ID}.png)
endforeach()
install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/quilb)

# The Debian package. Shared libraries come from dpkg-shlibdeps; what the program loads at
# run time without linking it is named here: the platform and image format plugins (GIF, JPEG
# and BMP pictures; SVG), Qt's Japanese texts, a Japanese font, and the opener of pages.
set(CPACK_PACKAGE_NAME quilb)
set(CPACK_PACKAGE_VENDOR "Quilb for Linux")
set(CPACK_PACKAGE_CONTACT "Quilb for Linux developers <quilb@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "catalogue and keep the web pages a browser kept on disk")
set(CPACK_PACKAGE_DESCRIPTION
    "Quilb lists the pages of an Internet Explorer 3 style browser cache, its history or any folder of saved pages by address level, and saves them with their images for offline use, deletes them with backups, marks, sorts and searches them. Its screens are in Japanese.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION web)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(QUILB_RUNTIME_PACKAGES
    qt6-qpa-plugins
    qt6-image-formats-plugins
    libqt6svg6
    qt6-translations-l10n
    fonts-noto-cjk)
list(JOIN QUILB_RUNTIME_PACKAGES ", " CPACK_DEBIAN_PACKAGE_DEPENDS)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
set(CPACK_GENERATOR DEB)
include(CPack)
