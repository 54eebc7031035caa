# `cpack -G DEB`: a Debian package of what `cmake --install` installs, under /usr.
set(CPACK_PACKAGE_NAME "tiltfeather")
set(CPACK_PACKAGE_VENDOR "The Tiltfeather developers")
set(CPACK_PACKAGE_CONTACT "The Tiltfeather developers <tiltfeather@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "joust by height on an armoured chicken over a lava arena")
set(CPACK_PACKAGE_DESCRIPTION
  "A knight rides an armoured chicken over a lava arena: flap, wrap around the edges and joust by height through a tournament of ten teams. Sixteen characters with their own abilities are unlocked by feats in the tournament.")
set(CPACK_RESOURCE_FILE_LICENSE "${CMAKE_SOURCE_DIR}/LICENSE")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR "DEB")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "games")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
# The libraries it links, at the versions whose calls it uses (SDL_RenderGeometry,
# IMG_LoadSizedSVG_RW), and the font packages whose files it opens.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "libc6 (>= 2.34), libstdc++6 (>= 12), libgcc-s1 (>= 3.0), libsdl2-2.0-0 (>= 2.0.18), libsdl2-image-2.0-0 (>= 2.6.0), libsdl2-ttf-2.0-0 (>= 2.0.15), libopenal1 (>= 1:1.19), fonts-league-spartan")
include(CPack)
