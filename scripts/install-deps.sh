#!/usr/bin/env bash
# Installs the Debian packages the build needs that are missing; does nothing when all are
# there. Runs apt-get as root (through sudo when started by another user).
set -euo pipefail

packages=(
    g++ cmake ninja-build pkg-config git
    qt6-base-dev libgl-dev
    mdbtools-dev libsqlite3-dev libcli11-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    clang libclang-rt-14-dev
    pybind11-dev python3-dev python3-pandas python3-distributed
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
