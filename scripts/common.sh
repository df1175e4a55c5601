# SPDX-License-Identifier: GPL-3.0-or-later
# Shared by the scripts: install what is missing, then build.
# Sourced, not run.

TELVARO_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# Debian packages that building and running the program need.
TELVARO_RUN_PACKAGES=(
    cmake ninja-build g++ pkg-config
    qt6-base-dev libgl-dev
    fonts-liberation2 # the metrics of the window's own font, so every caption fits its label
)

# What the tests, the benchmarks and the fuzz targets need as well.
TELVARO_TEST_PACKAGES=(
    "${TELVARO_RUN_PACKAGES[@]}"
    fonts-dejavu-core # wider fonts, for the test that captions fit in a stand-in font
    libgtest-dev libgmock-dev libbenchmark-dev
    clang libclang-rt-14-dev
    clang-format
    desktop-file-utils
    libfuse3-dev fuse3 # a file system whose calls hang, as a share whose server went away
    wsjtx # udp_daemon and message_aggregator, the peers of the shared decodes
)

# What the Windows build of the core and its tests needs as well: the
# mingw-w64 cross compiler (its -posix flavour, for std::thread), GoogleTest's
# sources to build for it, and Wine to run the tests.
TELVARO_WINDOWS_PACKAGES=(
    g++-mingw-w64-x86-64-posix googletest wine64
)

# What scripts/windows-qt needs to build Qt for Windows: the cross compilers,
# the host tools of the same Qt version, and dpkg-dev for unpacking a Debian
# source package.
TELVARO_QT_BUILD_PACKAGES=(
    cmake ninja-build perl dpkg-dev
    g++-mingw-w64-x86-64-posix
    qt6-base-dev qt6-base-dev-tools
)

# What the whole Windows program, its packages and their tests under Wine need
# as well: Qt for Windows, NSIS for the installer, and a virtual X display for
# the window.
TELVARO_WINDOWS_APP_PACKAGES=(
    "${TELVARO_WINDOWS_PACKAGES[@]}"
    "${TELVARO_QT_BUILD_PACKAGES[@]}"
    nsis xvfb x11-utils xdotool
    git # the sources of an older build, whose installer the upgrade test installs first
)

# Installs the given Debian packages when any is missing. As root it runs
# apt-get; otherwise it prints the command to run and stops.
ensure_packages() {
    local missing=()
    local pkg
    for pkg in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$pkg")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    if [ "$(id -u)" -ne 0 ]; then
        echo "Missing Debian packages. Install them with:" >&2
        echo "  sudo apt-get update && sudo apt-get install -y ${missing[*]}" >&2
        exit 1
    fi
    echo "Installing ${missing[*]}"
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# Configures and builds one preset. The configure step runs every time, so the
# preset's settings hold even in a folder that program_build made without tests.
build_preset() {
    local preset=$1
    cd "$TELVARO_ROOT" || exit 1
    cmake --preset "$preset" || exit 1
    cmake --build --preset "$preset" || exit 1
}

# Builds in DIR for running or packaging the program: program_build DIR
# [BUILD_ARGS...]. A DIR not configured yet gets the default preset without tests,
# so running's packages are enough, and without warnings as errors, so a newer
# compiler's new warning does not stop a user's build; one that scripts/test
# configured keeps its tests.
program_build() {
    local dir=$1
    shift
    cd "$TELVARO_ROOT" || exit 1
    if [ ! -f "$dir/build.ninja" ]; then
        cmake --preset default -B "$dir" -DTELVARO_BUILD_TESTS=OFF \
            -DCMAKE_COMPILE_WARNING_AS_ERROR=OFF || exit 1
    fi
    cmake --build "$dir" "$@" || exit 1
}

# The spot service's host for a package made for users: package_spot_host HOST
# LOCALTEST. HOST is the one given as an argument, or empty for
# $TELVARO_SPOT_HOST; one of them must name it, since a build's default
# (localhost) would send every report to nowhere. A host on this machine
# (localhost, 127.x.x.x, ::1) is refused unless LOCALTEST is 1, and then the
# package names itself so. Sets TELVARO_PACKAGE_HOST and TELVARO_PACKAGE_TAG
# ("" or "localtest", for the package's version and file name); says why and
# stops when the host will not do.
package_spot_host() {
    local host=${1:-${TELVARO_SPOT_HOST:-}}
    local localtest=${2:-0}
    if [ -z "$host" ] && [ "$localtest" = 1 ]; then
        host=localhost
    fi
    if [ -z "$host" ]; then
        echo "Name the spot service's host: TELVARO_SPOT_HOST=<host> or --host <host>" >&2
        echo "(--localtest makes a package that sends to this machine, for tests only)." >&2
        exit 2
    fi
    case $host in
    *[!A-Za-z0-9.:-]*)
        echo "Not a host name: '$host'" >&2
        exit 2
        ;;
    esac
    TELVARO_PACKAGE_TAG=
    case $host in
    localhost | localhost. | *.localhost | 127.* | ::1 | 0:0:0:0:0:0:0:1)
        if [ "$localtest" != 1 ]; then
            echo "'$host' is this machine: a package for it sends no report off it." >&2
            echo "Give the spot service's host, or add --localtest for a test package." >&2
            exit 2
        fi
        TELVARO_PACKAGE_TAG=localtest
        ;;
    esac
    TELVARO_PACKAGE_HOST=$host
}
