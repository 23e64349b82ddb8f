# The Debian package: `cpack -G DEB` in a build folder (the release preset's for a package to hand out).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tessarine)
set(CPACK_PACKAGE_VENDOR "The Tessarine developers")
set(CPACK_PACKAGE_CONTACT "The Tessarine developers <dev@tessarine.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Desktop client for a catalogue of movies and series")
set(CPACK_PACKAGE_DESCRIPTION "Tessarine lists the movies and series of a GraphQL catalogue service, shows the \
details and pictures of each movie, and signs the user in through the browser.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The libraries the program links come from dpkg-shlibdeps; the QML modules it imports and the SVG plugins that draw
# its icons (libqt6svg6, which an optimised build no longer links) and the readers of pictures in formats beyond
# Qt's own (WebP, TIFF, ...) are loaded at run time, so no linker sees them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libqt6svg6, qt6-image-formats-plugins, qml6-module-qtqml, qml6-module-qtqml-models, \
qml6-module-qtqml-workerscript, qml6-module-qtquick, qml6-module-qtquick-window, qml6-module-qtquick-controls, \
qml6-module-qtquick-templates, qml6-module-qtquick-layouts, qml6-module-qtquick-shapes")
# Wayland sessions run it natively with the Wayland platform plugin; without it, through XWayland.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")
include(CPack)
