# `cpack -G DEB`: a Debian package of what `cmake --install` installs, under
# /usr, with what Debian asks of a package besides (the game in /usr/games,
# a compressed manual page, a changelog and a copyright file).
set(TF_MAINTAINER "The Tiltfeather developers <developers@tiltfeather.org>" CACHE STRING
  "The package's maintainer (name and mail address)")
set(CPACK_PACKAGE_NAME "tiltfeather")
set(CPACK_PACKAGE_VENDOR "The Tiltfeather developers")
set(CPACK_PACKAGE_CONTACT "${TF_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "joust by height on an armoured chicken over a lava arena")
# Debian's lines of the long description stay under 80 columns.
set(CPACK_PACKAGE_DESCRIPTION "A knight rides an armoured chicken over a lava arena: flap, wrap around
the edges and joust by height through a tournament of ten teams. Sixteen
characters with their own abilities are unlocked by feats in the tournament.")
set(CPACK_RESOURCE_FILE_LICENSE "${CMAKE_SOURCE_DIR}/LICENSE")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR "DEB")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "games")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
# The libraries it links, at the versions whose calls it uses (SDL_RenderGeometry,
# IMG_LoadSizedSVG_RW; ENet's the one it is built and tested with), and the font packages whose files it opens.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "libc6 (>= 2.34), libstdc++6 (>= 12), libgcc-s1 (>= 3.0), libsdl2-2.0-0 (>= 2.0.18), libsdl2-image-2.0-0 (>= 2.6.0), libsdl2-ttf-2.0-0 (>= 2.0.15), libopenal1 (>= 1:1.19), libenet7 (>= 1.3.17), fonts-league-spartan")

# The release date as the changelog writes it (RFC 2822), its weekday by Sakamoto's rule.
string(REGEX MATCH "^([0-9]+)-0*([0-9]+)-0*([0-9]+)$" _ "${TF_RELEASE_DATE}")
set(_y ${CMAKE_MATCH_1})
set(_m ${CMAKE_MATCH_2})
set(_d ${CMAKE_MATCH_3})
set(_offsets 0 3 2 5 0 3 5 1 4 6 2 4)
math(EXPR _i "${_m} - 1")
list(GET _offsets ${_i} _offset)
if(_m LESS 3)
  math(EXPR _y "${_y} - 1")
endif()
math(EXPR _weekday "(${_y} + ${_y} / 4 - ${_y} / 100 + ${_y} / 400 + ${_offset} + ${_d}) % 7")
set(_days Sun Mon Tue Wed Thu Fri Sat)
set(_months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(GET _days ${_weekday} _dayname)
list(GET _months ${_i} _monthname)
if(_d LESS 10)
  set(_d "0${_d}")
endif()
set(TF_RELEASE_DATE_RFC2822 "${_dayname}, ${_d} ${_monthname} ${CMAKE_MATCH_1} 00:00:00 +0000")

# The Debian changelog (a native package's) and the copyright file, made at
# configure time; the script below puts them in the package.
configure_file(data/copyright.in "${CMAKE_BINARY_DIR}/package/copyright" @ONLY)
configure_file(data/changelog.in "${CMAKE_BINARY_DIR}/package/changelog" @ONLY)
set(TF_PACKAGE_EXTRAS "${CMAKE_BINARY_DIR}/package")
configure_file(cmake/package_layout.cmake.in "${CMAKE_BINARY_DIR}/package/package_layout.cmake" @ONLY)
set(CPACK_PRE_BUILD_SCRIPTS "${CMAKE_BINARY_DIR}/package/package_layout.cmake")
include(CPack)
