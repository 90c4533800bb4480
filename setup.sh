#!/usr/bin/env bash
# Installs what is missing, builds Quilb, and then either starts it on the bundled demo cache
# (`./setup.sh run`, built in build) or runs the whole test suite (`./setup.sh test`, built in
# build-test, so that switching between the two rebuilds nothing); `./setup.sh package` makes the
# Debian package in build-package and prints its path; `./setup.sh asan` runs the whole suite
# under AddressSanitizer and UndefinedBehaviorSanitizer in build-asan, and
# `./setup.sh kill-harness [N]` kills the program at random moments N times (default 100).
# What it installs is all that a bare Debian 12 (debootstrap --variant=minbase) lacks; CI proves
# that in such a root (.ci/bare-root-test).
set -euo pipefail
cd "$(dirname "$0")"

# One package a line, so that each subsystem's needs stand on their own line.
PACKAGES=(
    g++
    cmake
    ninja-build
    pkg-config
    ccache
    libgtest-dev
    qt6-base-dev
    fonts-noto-cjk
    qt6-translations-l10n
    xvfb
    xauth
    xdotool
    ripgrep
    qt6-image-formats-plugins
    libqt6svg6
    libmsiecf-dev
    libbfio-dev
    libicu-dev
    zlib1g-dev
    libbrotli-dev
    libzstd-dev
    desktop-file-utils
    appstream
    dpkg-dev
    file
    lintian
)
BUILD=build
JOBS=$(nproc 2>/dev/null || echo 2)

install_missing() {
    local missing=()
    for p in "${PACKAGES[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo=sudo
    echo "Installing: ${missing[*]}"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# build [warnings-as-errors]: the test run treats compiler warnings as errors, so a warning
# fails CI; a user's run never does, whatever compiler the machine has.
# ccache, when there, makes a rebuild of unchanged sources (another build folder, a fresh clone
# at the same path) take seconds.
build() {
    local launcher=()
    command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release "${launcher[@]}" \
        -DCMAKE_COMPILE_WARNING_AS_ERROR="${1:-OFF}" "${@:2}" >/dev/null
    cmake --build "$BUILD" -j "$JOBS"
}

# The program folder the program itself chooses: QUILB_HOME, else $XDG_DATA_HOME/quilb.
program_folder() {
    if [ -n "${QUILB_HOME:-}" ]; then
        echo "$QUILB_HOME"
    elif [ -n "${XDG_DATA_HOME:-}" ] && [ "${XDG_DATA_HOME#/}" != "$XDG_DATA_HOME" ]; then
        echo "$XDG_DATA_HOME/quilb"
    else
        echo "$HOME/.local/share/quilb"
    fi
}

# Earlier versions kept settings, marks, catalogues and the demo cache beside the executable
# in build/bin. Move them to the program folder once, so that build/bin holds only what the
# build makes (a settings file left there would make it a portable install again). When the
# program folder already has settings of its own, the old files go into a subfolder of it.
move_old_program_folder() {
    local old="$BUILD/bin" home="$1"
    [ -f "$old/Quilb.INI" ] || return 0
    local target="$home"
    [ -e "$home/Quilb.INI" ] && target="$home/from-build-bin-$(date +%Y%m%d%H%M%S)"
    mkdir -p "$target"
    local f
    for f in "$old"/* "$old"/.[!.]*; do
        [ -e "$f" ] || continue
        [ -f "$f" ] && [ -x "$f" ] && continue    # a program the build makes
        mv -n "$f" "$target/"
    done
    echo "Moved the program's files from $old to $target"
}

case "${1:-}" in
run)
    install_missing
    build OFF
    home=$(program_folder)
    move_old_program_folder "$home"
    mkdir -p "$home"
    if [ ! -d "$home/drive_c/WINDOWS/Temporary Internet Files" ]; then
        "$BUILD/bin/quilb-gendata" --pages 80 --out "$home/drive_c"
    fi
    exec "$BUILD/bin/quilb"
    ;;
test)
    install_missing
    BUILD=build-test
    build ON
    ctest --test-dir "$BUILD" --output-on-failure -j "$JOBS" --timeout 600
    ;;
package)
    install_missing
    BUILD=build-package
    # Debian's usual hardening of programs: checked buffer functions, a read-only relocation
    # table bound at start.
    build OFF -DQUILB_BUILD_TESTS=OFF -DQUILB_BUILD_BENCH=OFF \
        "-DCMAKE_CXX_FLAGS=-D_FORTIFY_SOURCE=2 -fstack-protector-strong" \
        "-DCMAKE_EXE_LINKER_FLAGS=-Wl,-z,relro,-z,now"
    rm -f "$BUILD"/quilb_*.deb
    (cd "$BUILD" && cpack -G DEB >/dev/null)
    deb=$(ls "$PWD/$BUILD"/quilb_*.deb)
    # lintian's findings (errors, warnings, and notes) are shown; an error or a warning fails.
    if command -v lintian >/dev/null; then
        findings=$(lintian --fail-on none "$deb")
        [ -z "$findings" ] || echo "$findings"
        ! grep -q '^[EW]:' <<<"$findings" || { echo "lintian found errors or warnings in $deb" >&2; exit 1; }
    fi
    echo "$deb"
    ;;
asan)
    install_missing
    cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILB_SANITIZE=ON \
        -DQUILB_BUILD_BENCH=OFF >/dev/null
    cmake --build build-asan -j "$JOBS"
    ctest --test-dir build-asan --output-on-failure -j "$JOBS" --timeout 900
    ;;
kill-harness)
    install_missing
    build
    tools/killharness/kill-harness.sh --trials "${2:-100}" --bin "$BUILD/bin"
    ;;
*)
    echo "usage: $0 run | test | package | asan | kill-harness [TRIALS]" >&2
    exit 2
    ;;
esac
