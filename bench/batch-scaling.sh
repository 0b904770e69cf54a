#!/usr/bin/env bash
# Converts the same set of generated logs with ostrell-convert on 1, 2 and all cores (the
# process pinned to that many cores with taskset, --jobs set to match) and prints the wall
# times and speed-ups as a Markdown table.
#   bench/batch-scaling.sh [APP_DIR] [LOGS] [MESSAGES_PER_LOG]
set -euo pipefail
app=$(cd "${1:-build/app}" && pwd)
logs=${2:-$(nproc)}
messages=${3:-1000000}
work=$(mktemp -d "${TMPDIR:-/tmp}/ostrell-batch-XXXXXX")
trap 'rm -rf "$work"' EXIT

for ((i = 1; i <= logs; i++)); do
    "$app/ostrell-loggen" --app-dir "$app" --messages "$messages" --seed "$i" \
        --output "$work/log$i.qlg" >/dev/null
done

params=(--param 'Serving Cell Measurement\Physical Cell Id'
        --param 'Serving Cell Measurement\EARFCN'
        --param 'Serving Cell Measurement\RSRP Index'
        --param 'Neighbour Cell Measurement\Neighbour PCI'
        --param 'Uplink Buffer Status\Buffer Size'
        --param 'Downlink HARQ Statistics\BLER Percent'
        --param 'PLP AGC Report\AGC Gain'
        --param 'IPC Transmit Power\Tx Power Index'
        --param 'RRC Connection Setup\Transaction Id'
        --param 'NAS Attach Request\Network Name')

run() {
    rm -rf "$work/out" && mkdir "$work/out"
    local start end
    start=$(date +%s.%N)
    taskset -c "0-$(($1 - 1))" "$app/ostrell-convert" --app-dir "$app" "${params[@]}" \
        --reference 'UE Time Stamp (Fast)' --output-dir "$work/out" --jobs "$1" --quiet \
        "$work"/log*.qlg
    end=$(date +%s.%N)
    awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f", b - a }' 
}

cores=$(nproc)
echo "$logs logs of $messages messages each, $cores cores"
echo
echo "| cores (= --jobs) | wall s | speed-up |"
echo "|---:|---:|---:|"
base=""
for jobs in ${OSTRELL_BENCH_CORES:-1 2 $cores}; do
    best=""
    for attempt in 1 2 3; do
        t=$(run "$jobs")
        if [[ -z "$best" ]] || awk -v t="$t" -v b="$best" 'BEGIN { exit !(t < b) }'; then
            best=$t
        fi
    done
    [[ -z "$base" ]] && base=$best
    awk -v j="$jobs" -v t="$best" -v b="$base" 'BEGIN { printf "| %s | %.2f | %.2f |\n", j, t, b / t }' 
done
