#!/usr/bin/env bash
# Installs the Debian packages a task needs that are missing; does nothing when all are
# there. Runs apt-get as root (through sudo when started by another user).
#   scripts/install-deps.sh [GROUP...]
#     demo      building and running the tools, the viewer and the module
#     test      demo, and the test and benchmark libraries
#     package   demo, and what cpack needs to make the .deb (dpkg-shlibdeps, file)
#     sanitize  test, and clang with its sanitizer and fuzzer runtimes
#     all       every group (the default)
set -euo pipefail

demo=(
    g++ cmake ninja-build pkg-config git
    qt6-base-dev libgl-dev qt6-charts-dev qt6-svg-dev libqt6opengl6-dev
    mdbtools-dev libsqlite3-dev libcli11-dev nlohmann-json3-dev
    pybind11-dev python3-dev
)
test=(libgtest-dev libgmock-dev libbenchmark-dev python3 python3-pandas python3-distributed)
package=(dpkg-dev file)
sanitize=(clang libclang-rt-14-dev)

groups=("$@")
[[ ${#groups[@]} -eq 0 ]] && groups=(all)
packages=()
for group in "${groups[@]}"; do
    case $group in
        demo) packages+=("${demo[@]}") ;;
        test) packages+=("${demo[@]}" "${test[@]}") ;;
        package) packages+=("${demo[@]}" "${package[@]}") ;;
        sanitize) packages+=("${demo[@]}" "${test[@]}" "${sanitize[@]}") ;;
        all) packages+=("${demo[@]}" "${test[@]}" "${package[@]}" "${sanitize[@]}") ;;
        *)
            echo "install-deps.sh: unknown group '$group' (demo, test, package, sanitize, all)" >&2
            exit 2
            ;;
    esac
done

missing=()
for package in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
    if [[ "$status" != "install ok installed" && " ${missing[*]} " != *" $package "* ]]; then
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
