#!/usr/bin/env bash
# Set-up, build, test and run Ovalyx on a Debian machine.
#   ./ovalyx.sh test         install what is missing, build, run every test
#   ./ovalyx.sh run [FILE]   install what is missing, build the program alone, start it
set -euo pipefail
cd "$(dirname "$0")"

# packages.txt is the one list of packages, shared with .ci/run.
mapfile -t PACKAGES < <(sed -e 's/#.*//' -e 's/[[:space:]]//g' -e '/^$/d' packages.txt)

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

# Builds the given targets, or everything (every test and benchmark too).
build() {
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    if (($#)); then
        cmake --build build --target "$@"
    else
        cmake --build build
    fi
}

case "${1:-}" in
    test)
        install_missing
        build
        # The build's own parallel level, where set, limits the tests too.
        QT_QPA_PLATFORM=offscreen ctest --test-dir build --output-on-failure \
            -j"${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
        ;;
    run)
        install_missing
        # The program and the pictures it reads beside itself; no test.
        build Ovalyx ovalyx_pictures
        shift
        exec ./build/app/Ovalyx "$@"
        ;;
    *)
        echo "usage: $0 test | run [structure file]" >&2
        exit 2
        ;;
esac
