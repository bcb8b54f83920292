#!/usr/bin/env bash
# Installs every Debian package that the build, the tests, the demo, the benchmarks and the
# Debian package need. Does nothing when all of them are present already. Waits for another
# apt or dpkg run to finish (up to five minutes) and, when apt still fails, shows apt's reason.
set -euo pipefail

packages=(
    cmake g++ make pkgconf
    qt6-base-dev qt6-serialport-dev qt6-httpserver-dev qt6-websockets-dev
    xvfb xauth xdotool imagemagick
    python3 python3-serial python3-websocket chromium
    ser2net stress-ng
    clang-14 libclang-rt-14-dev clang-format-14 clang-tidy-14
    librsvg2-bin desktop-file-utils appstream dpkg-dev poppler-utils libxml2-utils systemd
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

echo "Installing missing packages: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
    apt=(apt-get)
elif command -v sudo >/dev/null 2>&1; then
    apt=(sudo apt-get)
else
    echo "error: these Debian packages are missing and this user cannot install them: ${missing[*]}" >&2
    echo "Run as root: apt-get install ${missing[*]}" >&2
    exit 1
fi
apt+=(-o DPkg::Lock::Timeout=300)

export DEBIAN_FRONTEND=noninteractive
errors=$(mktemp)
step=$(mktemp)
trap 'rm -f "$errors" "$step"' EXIT
# apt's errors are shown after each step and kept, to be repeated at the end.
run_apt() {
    local status=0
    "${apt[@]}" "$@" 2>"$step" || status=$?
    cat "$step" >&2
    cat "$step" >>"$errors"
    return "$status"
}
if ! run_apt update -qq || ! run_apt install -y -qq --no-install-recommends "${missing[@]}"; then
    echo "error: could not install: ${missing[*]}" >&2
    if [ -s "$errors" ]; then
        echo "apt-get said:" >&2
        sed 's/^/    /' "$errors" >&2
    fi
    exit 1
fi
