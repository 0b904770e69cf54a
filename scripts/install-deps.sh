#!/usr/bin/env bash
# Installs the Debian packages the build needs that are missing; does nothing when all are
# there. Runs apt-get as root (through sudo when started by another user).
set -euo pipefail

packages=(
    g++ cmake ninja-build pkg-config git
    qt6-base-dev libgl-dev qt6-charts-dev qt6-svg-dev libqt6opengl6-dev
    mdbtools-dev libsqlite3-dev libcli11-dev nlohmann-json3-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    clang libclang-rt-14-dev
    python3 python3-pandas
)

missing=()
for package in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
    if [[ "$status" != "install ok installed" ]]; then
        missing+=("$package")
    fi
done

if [[ ${#missing[@]} -eq 0 ]]; then
    exit 0
fi

echo "Installing: ${missing[*]}"
sudo_cmd=()
if [[ $(id -u) -ne 0 ]]; then
    sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
