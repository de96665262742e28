#!/usr/bin/env bash
# Set-up, build, test and run Ovalyx on a Debian machine.
#   ./ovalyx.sh test         install what is missing, build, run every test
#   ./ovalyx.sh run [FILE]   install what is missing, build, start the program
set -euo pipefail
cd "$(dirname "$0")"

PACKAGES=(cmake ninja-build g++ qt6-base-dev libgtest-dev libgmock-dev libbenchmark-dev
          fonts-dejavu-core fonts-liberation)

install_missing() {
    local missing=()
    for p in "${PACKAGES[@]}"; do
        dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
    done
    if ((${#missing[@]})); then
        local sudo=""
        [ "$(id -u)" -eq 0 ] || sudo="sudo"
        $sudo apt-get update
        DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y "${missing[@]}"
    fi
}

build() {
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
    cmake --build build
}

case "${1:-}" in
    test)
        install_missing
        build
        QT_QPA_PLATFORM=offscreen ctest --test-dir build --output-on-failure -j"$(nproc)"
        ;;
    run)
        install_missing
        build
        shift
        exec ./build/app/Ovalyx "$@"
        ;;
    *)
        echo "usage: $0 test | run [structure file]" >&2
        exit 2
        ;;
esac
