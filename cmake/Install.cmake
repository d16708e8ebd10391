# Installation on a Linux desktop and the Debian package.
#
#   cmake --install build --prefix /usr/local     (the prefix is CMAKE_INSTALL_PREFIX)
#   cd build && cpack -G DEB                       murmo_<version>_<arch>.deb
include(GNUInstallDirs)

# The hicolor theme's bitmaps, drawn by the program's own icon code at build time.
add_executable(murmo_desktop_icons tools/desktop_icons.cpp resources/Icons.cpp)
target_include_directories(murmo_desktop_icons PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(murmo_desktop_icons PRIVATE Qt6::Widgets)
set(MURMO_ICON_DIR ${PROJECT_BINARY_DIR}/icons)
set(MURMO_ICON_SIZES 16 32 48 256)
set(MURMO_ICON_FILES)
foreach(size IN LISTS MURMO_ICON_SIZES)
    list(APPEND MURMO_ICON_FILES ${MURMO_ICON_DIR}/${size}x${size}/murmo.png)
endforeach()
add_custom_command(OUTPUT ${MURMO_ICON_FILES}
    COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
            $<TARGET_FILE:murmo_desktop_icons> ${MURMO_ICON_DIR}
    DEPENDS murmo_desktop_icons
    COMMENT "Drawing the desktop icons")
add_custom_target(murmo_icons ALL DEPENDS ${MURMO_ICON_FILES})

set(MURMO_DESKTOP_ID org.murmo.Murmo)
install(TARGETS murmo RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES resources/desktop/${MURMO_DESKTOP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES resources/desktop/${MURMO_DESKTOP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size IN LISTS MURMO_ICON_SIZES)
    install(FILES ${MURMO_ICON_DIR}/${size}x${size}/murmo.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES resources/desktop/murmo.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# The Debian package: the libraries the executable links come from dpkg-shlibdeps; the
# Qt platform plugins and a Japanese font are needed at run time without being linked.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME murmo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "MURMO")
set(CPACK_PACKAGE_CONTACT "MURMO developers <murmo@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Japanese text editor that reads the text aloud")
set(CPACK_PACKAGE_DESCRIPTION
    "MURMO edits Japanese text files in code page 932 (Shift-JIS) in several windows and\n"
    "reads the active document aloud, mora by mora, with its own recorded voice. It keeps\n"
    "a user dictionary of word readings and prints with a page header and footer.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION editors)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-ipafont-gothic | fonts-noto-cjk")
# MeCab is loaded at run time for suggested readings; without it there are none.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, libmecab2, mecab-ipadic-utf8")
# Quick to build in the tests; the package is small either way.
set(CPACK_DEBIAN_COMPRESSION_TYPE gzip)
include(CPack)
