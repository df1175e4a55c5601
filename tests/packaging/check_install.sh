#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs a build with prefix /usr into a scratch root, as a package build
# does, and checks that exactly the expected files land there and that the
# desktop can use them: a valid menu entry whose Exec and Icon name the
# installed program and icons, PNGs of the size their folder promises, a
# readable manual page, and a changelog whose latest entry is this version.
# Usage: check_install.sh BUILD_DIR
set -euo pipefail

build=${1:?usage: check_install.sh BUILD_DIR}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
root=$work/root

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

DESTDIR=$root cmake --install "$build" --prefix /usr >"$work/install.log" 2>&1 || {
    cat "$work/install.log" >&2
    exit 1
}

sizes=(16 22 24 32 48 64 128 256)
expected=(
    /usr/bin/telvaro
    /usr/share/applications/telvaro.desktop
    /usr/share/icons/hicolor/scalable/apps/telvaro.svg
    /usr/share/man/man1/telvaro.1.gz
    /usr/share/doc/telvaro/copyright
    /usr/share/doc/telvaro/changelog.gz
)
for size in "${sizes[@]}"; do
    expected+=("/usr/share/icons/hicolor/${size}x${size}/apps/telvaro.png")
done

installed=$(cd "$root" && find . ! -type d | sed 's|^\.||' | sort)
wanted=$(printf '%s\n' "${expected[@]}" | sort)
if [ "$installed" != "$wanted" ]; then
    fail "installed files differ from the expected ones (< installed, > expected):"
    diff <(echo "$installed") <(echo "$wanted") >&2 || true
fi

entry=$root/usr/share/applications/telvaro.desktop
if [ -f "$entry" ]; then
    # Hints count too: the one for a missing main category means the entry
    # lands in a catch-all corner of the menu.
    if ! remarks=$(desktop-file-validate "$entry" 2>&1) || [ -n "$remarks" ]; then
        fail "desktop-file-validate objects to the menu entry:"
        echo "$remarks" >&2
    fi

    program=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry")
    if [ -z "$program" ] || [ ! -x "$root/usr/bin/$program" ]; then
        fail "Exec=$program is not an installed program in /usr/bin"
    fi

    icon=$(sed -n 's/^Icon=//p' "$entry")
    if [ -z "$icon" ] || [ ! -f "$root/usr/share/icons/hicolor/scalable/apps/$icon.svg" ]; then
        fail "Icon=$icon has no scalable icon"
    fi
    for size in "${sizes[@]}"; do
        png=$root/usr/share/icons/hicolor/${size}x${size}/apps/$icon.png
        [ -f "$png" ] || {
            fail "Icon=$icon has no ${size}x${size} icon"
            continue
        }
        # The signature, then width and height as big-endian words in IHDR.
        read -r -a bytes <<<"$(od -An -tu1 -N24 "$png" | tr "\n" " ")"
        if [ "${#bytes[@]}" -ne 24 ] || [ "${bytes[*]:0:8}" != "137 80 78 71 13 10 26 10" ]; then
            fail "${size}x${size} icon is not a PNG"
            continue
        fi
        width=$(((bytes[16] << 24) | (bytes[17] << 16) | (bytes[18] << 8) | bytes[19]))
        height=$(((bytes[20] << 24) | (bytes[21] << 16) | (bytes[22] << 8) | bytes[23]))
        if [ "$width" -ne "$size" ] || [ "$height" -ne "$size" ]; then
            fail "${size}x${size} icon measures ${width}x${height}"
        fi
    done
fi

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' "$build/CMakeCache.txt")
manual=$root/usr/share/man/man1/telvaro.1.gz
if [ -f "$manual" ]; then
    gzip -dc "$manual" | grep -q "^\.TH TELVARO 1 .*\"Telvaro $version\"" ||
        fail "the manual page has no TELVARO(1) header naming version $version"
fi

# A new version needs its own entry at the top of the package's changelog.
changelog=$root/usr/share/doc/telvaro/changelog.gz
if [ -f "$changelog" ]; then
    latest=$(gzip -dc "$changelog" | sed -n 1p)
    grep -q "^telvaro ($version) " <<<"$latest" ||
        fail "the changelog's latest entry is '$latest', not one for version $version"
fi

[ "$failures" -eq 0 ] || exit 1
echo "Install layout as expected."
