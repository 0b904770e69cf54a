#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine (the missing packages), builds, and converts
# the sample log with the sample catalogue: four parameters, one of them with several values
# per message, UE time stamps on the fast clock as the reference column.
set -euo pipefail
cd "$(dirname "$0")/.."
# Only what building and running needs: no test libraries, no clang.
scripts/install-deps.sh demo
tests=ON
if ! dpkg-query -W -f='${Status}' libgtest-dev 2>/dev/null | grep -q "install ok installed"; then
    tests=OFF
fi
scripts/build.sh -DOSTRELL_BUILD_TESTS=$tests
app=${OSTRELL_BUILD_DIR:-build}/app
out="$app/Data Converter Files/demo.csv"
rm -f "$out"
"$app/ostrell-convert" --app-dir "$app" \
    --param 'Serving Cell Measurement\Physical Cell Id' \
    --param 'Serving Cell Measurement\RSRP Index' \
    --param 'Neighbour Cell Measurement\Neighbour PCI' \
    --param 'Downlink HARQ Statistics\BLER Percent' \
    --reference 'UE Time Stamp (Fast)' \
    --output "$out" "$app/demo.qlg"
echo
echo "Converted $app/demo.qlg into $out ($(wc -l < "$out") lines). The first lines:"
head -n 16 "$out"
