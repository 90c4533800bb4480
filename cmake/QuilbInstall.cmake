# Installing Quilb as a desktop application (freedesktop layout) and packaging it for Debian.
#
#   cmake --install build --prefix /usr/local          the programs, their data, manual pages,
#                                                       launcher, icons
#   ./setup.sh package                                  quilb_<version>_<arch>.deb, checked by lintian
#
# The program keeps the user's settings, marks and catalogues in ~/.local/share/quilb (or
# $QUILB_HOME); the installed data folder only holds what the program ships.
include(GNUInstallDirs)

set(QUILB_APP_ID io.github.quilb.Quilb)
set(QUILB_DESKTOP_DIR ${CMAKE_SOURCE_DIR}/resources/desktop)

# The programs a user starts, each with its manual page resources/man/<program>.1.
set(QUILB_USER_PROGRAMS quilb quilb-gendata)
# The helper programs that the program starts itself, kept off PATH in libexec/quilb (the
# program finds them there from its own folder); a name here joins the install and the package
# as soon as its target exists.
set(QUILB_HELPER_PROGRAMS quilb-read-index)

set(QUILB_GENERATED_DOC_DIR ${CMAKE_BINARY_DIR}/installed-doc)
file(MAKE_DIRECTORY ${QUILB_GENERATED_DOC_DIR})
# Compressed at configure time with gzip -9n (no name or time stamp inside, so the same text
# always gives the same bytes); an edit of the source makes CMake run again.
function(quilb_gzip source target)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
    execute_process(COMMAND gzip -9nc ${source} OUTPUT_FILE ${target} COMMAND_ERROR_IS_FATAL ANY)
endfunction()

foreach(program IN LISTS QUILB_USER_PROGRAMS)
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    quilb_gzip(${CMAKE_SOURCE_DIR}/resources/man/${program}.1 ${QUILB_GENERATED_DOC_DIR}/${program}.1.gz)
    install(FILES ${QUILB_GENERATED_DOC_DIR}/${program}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
foreach(program IN LISTS QUILB_HELPER_PROGRAMS)
    if(TARGET ${program})
        install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/quilb)
    endif()
endforeach()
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
# The licence (GPL-3.0-or-later, in the machine-readable form Debian uses) and the release notes.
quilb_gzip(${CMAKE_SOURCE_DIR}/resources/debian/changelog ${QUILB_GENERATED_DOC_DIR}/changelog.gz)
install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/resources/debian/copyright
              ${QUILB_GENERATED_DOC_DIR}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/quilb)

# The Debian package. Shared libraries come from dpkg-shlibdeps; what the program loads at
# run time without linking it is named here: the platform and image format plugins (GIF, JPEG
# and BMP pictures; SVG), Qt's Japanese texts, a Japanese font, and the opener of pages.
set(CPACK_PACKAGE_NAME quilb)
set(CPACK_PACKAGE_VENDOR "Quilb developers")
set(CPACK_PACKAGE_CONTACT "Quilb developers <quilb@quilb.github.io>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "catalogue and keep the web pages a browser kept on disk")
# Lines of at most 80 characters: the control file keeps them as they are written here.
string(JOIN "\n" CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Quilb lists the pages of an Internet Explorer 3 to 6 style browser cache, its"
    "history or any folder of saved pages by address level, and saves them with"
    "their images for offline use, deletes them with backups, marks, sorts and"
    "searches them. quilb export prints a folder's catalogue as JSON or CSV without"
    "a window. Its screens are in Japanese.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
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
