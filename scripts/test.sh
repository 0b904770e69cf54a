#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine (the missing packages), builds everything and runs every
# test. Window tests run on Qt's offscreen platform, so no display is needed.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh -DOSTRELL_BUILD_TESTS=ON
build_dir=${OSTRELL_BUILD_DIR:-build}
QT_QPA_PLATFORM=offscreen ctest --test-dir "$build_dir" --output-on-failure --parallel "$(nproc)"
