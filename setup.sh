#!/usr/bin/env bash
# Installs what is missing, builds Quilb, and then either starts it on the bundled demo cache
# (`./setup.sh run`) or runs the whole test suite (`./setup.sh test`); `./setup.sh asan` runs the
# whole suite under AddressSanitizer and UndefinedBehaviorSanitizer in build-asan, and
# `./setup.sh kill-harness [N]` kills the program at random moments N times (default 100).
set -euo pipefail
cd "$(dirname "$0")"

# One package a line, so that each subsystem's needs stand on their own line.
PACKAGES=(
    g++
    cmake
    ninja-build
    libgtest-dev
    qt6-base-dev
    fonts-noto-cjk
    xvfb
    xauth
    qt6-image-formats-plugins
    libqt6svg6
    libmsiecf-dev
    libbfio-dev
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

build() {
    cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build "$BUILD" -j "$JOBS"
}

case "${1:-}" in
run)
    install_missing
    build
    demo="$BUILD/bin/drive_c/WINDOWS"
    if [ ! -d "$demo/Temporary Internet Files" ]; then
        "$BUILD/bin/quilb-gendata" --pages 80 --out "$BUILD/bin/drive_c"
    fi
    exec "$BUILD/bin/quilb"
    ;;
test)
    install_missing
    build
    ctest --test-dir "$BUILD" --output-on-failure -j "$JOBS" --timeout 600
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
    echo "usage: $0 run | test | asan | kill-harness [TRIALS]" >&2
    exit 2
    ;;
esac
