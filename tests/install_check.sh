#!/usr/bin/env bash
# Checks what `cmake --install` and `cpack` make of a build, one step per call:
#   install_check.sh STEP BUILD_DIR WORK_DIR
# `install` installs into a prefix and moves it elsewhere, so the other steps
# prove the game needs nothing from where it was installed or built; `deb`
# makes the package in WORK_DIR alone.
# Exit 77 means a tool the step needs is not there (CTest counts it skipped).
set -euo pipefail
step=$1 build=$2 work=$3
prefix="$work/moved"
app=org.tiltfeather.Tiltfeather

fail() { echo "FAIL: $*" >&2; exit 1; }
need() { command -v "$1" >/dev/null || { echo "$1 is not installed; skipped"; exit 77; }; }

case "$step" in
install)
    rm -rf "$work"
    mkdir -p "$work"
    cmake --install "$build" --prefix "$work/stage" >/dev/null
    mv "$work/stage" "$prefix"
    ;;
layout)
    for f in bin/tiltfeather share/tiltfeather/sprites/arena.json share/tiltfeather/sounds/snJoust.snd \
             share/tiltfeather/icon/tiltfeather.svg share/applications/$app.desktop \
             share/metainfo/$app.metainfo.xml share/icons/hicolor/scalable/apps/$app.svg \
             share/man/man6/tiltfeather.6 share/doc/tiltfeather/LICENSE; do
        [ -f "$prefix/$f" ] || fail "missing $f"
    done
    compgen -G "$prefix/lib*/tiltfeather/tiltfeather-sdl.so" >/dev/null || fail "missing the SDL module"
    for size in 16 24 32 48 64 128 256; do
        png="$prefix/share/icons/hicolor/${size}x${size}/apps/$app.png"
        [ -f "$png" ] || fail "missing the ${size}px icon"
        # The PNG header's width and height (bytes 17..24, big-endian).
        dims=$(od -An -tu1 -j16 -N8 "$png" | awk '{print $3*256+$4 "x" $7*256+$8}')
        [ "$dims" = "${size}x${size}" ] || fail "the ${size}px icon is $dims"
    done
    if command -v groff >/dev/null; then
        warnings=$(groff -man -Tutf8 -ww -z "$prefix/share/man/man6/tiltfeather.6" 2>&1)
        [ -z "$warnings" ] || fail "man page: $warnings"
    fi
    ;;
run)
    game="$prefix/bin/tiltfeather"
    # Headless, with a screenshot that needs the installed art and fonts.
    "$game" --headless --frames 30 --room Room1 --set choosecharacter=0 --screenshot 29:"$work/shot.png" \
        2>"$work/err.txt" || fail "headless run: $(cat "$work/err.txt")"
    [ -s "$work/shot.png" ] || fail "no screenshot"
    [ ! -s "$work/err.txt" ] || fail "headless run said: $(cat "$work/err.txt")"
    # In a window, with the window icon read from the prefix.
    SDL_VIDEODRIVER=offscreen "$game" --frames 30 --data-dir "$work/data" >/dev/null 2>"$work/err.txt" ||
        fail "windowed run: $(cat "$work/err.txt")"
    if grep -v "the game runs silently" "$work/err.txt"; then fail "windowed run said more than the audio line"; fi
    [ -f "$work/data/savegametiltfeather.txt" ] || [ ! -e "$work/data" ] || fail "stray data folder"
    # The art comes from the prefix, not from the source tree: a broken file there is named.
    cp -a "$prefix" "$work/broken"
    echo "not an svg" >"$work/broken/share/tiltfeather/sprites/arena/sWall.svg"
    if "$work/broken/bin/tiltfeather" --headless --frames 5 --room Room1 2>"$work/err.txt"; then
        fail "a broken installed image went unnoticed"
    fi
    grep -q "$work/broken/share/tiltfeather/sprites/arena/sWall.svg" "$work/err.txt" ||
        fail "the error names another file: $(cat "$work/err.txt")"
    ;;
desktop)
    need desktop-file-validate
    desktop-file-validate "$prefix/share/applications/$app.desktop"
    ;;
metainfo)
    need appstreamcli
    appstreamcli validate --no-net --pedantic "$prefix/share/metainfo/$app.metainfo.xml"
    ;;
deb)
    need dpkg-deb
    rm -rf "$work"
    (cd "$build" && cpack -G DEB -B "$work" >/dev/null)
    deb=$(ls "$work"/*.deb)
    info=$(dpkg-deb -I "$deb")
    for dep in libsdl2-2.0-0 libsdl2-image-2.0-0 libsdl2-ttf-2.0-0 libopenal1 fonts-league-spartan; do
        grep -q "^ Depends:.*$dep" <<<"$info" || fail "the package does not depend on $dep"
    done
    files=$(dpkg-deb -c "$deb")
    for f in ./usr/games/tiltfeather ./usr/share/tiltfeather/sprites/arena.json ./usr/share/applications/$app.desktop \
             ./usr/share/metainfo/$app.metainfo.xml ./usr/share/icons/hicolor/scalable/apps/$app.svg \
             ./usr/share/man/man6/tiltfeather.6.gz ./usr/share/doc/tiltfeather/copyright \
             ./usr/share/doc/tiltfeather/changelog.gz; do
        grep -q " $f\$" <<<"$files" || fail "the package lacks $f"
    done
    grep -q "^.* ./usr/lib.*/tiltfeather/tiltfeather-sdl.so\$" <<<"$files" || fail "the package lacks the SDL module"
    ! grep -q " ./usr/bin/" <<<"$files" || fail "the package puts the game in /usr/bin, not /usr/games"
    # Unpacked elsewhere, the game runs from /usr/games with the package's art and module.
    dpkg-deb -x "$deb" "$work/root"
    "$work/root/usr/games/tiltfeather" --headless --frames 30 --room Room1 --set choosecharacter=0 \
        --screenshot 29:"$work/shot.png" 2>"$work/err.txt" || fail "the packaged game: $(cat "$work/err.txt")"
    [ -s "$work/shot.png" ] && [ ! -s "$work/err.txt" ] || fail "the packaged game said: $(cat "$work/err.txt")"
    # lintian's errors and warnings (E: and W: lines; what it only notes is let be).
    if command -v lintian >/dev/null; then
        report=$(lintian --no-tag-display-limit "$deb" 2>&1 | grep -E '^[EW]: ' || true)
        [ -z "$report" ] || fail "lintian: $report"
    else
        echo "lintian is not installed: its check skipped"
    fi
    ;;
*)
    fail "unknown step $step"
    ;;
esac
