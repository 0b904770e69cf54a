#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, AddressSanitizer + UndefinedBehaviorSanitizer) in
# build-fuzz/ and runs each of them for SECONDS seconds (default 60), all at the same time,
# starting from its seed corpus fuzz/corpus/<target>/.
#
# Usage: scripts/fuzz.sh [SECONDS] [TARGET...]
#   TARGET: log_reader dictionary catalogue_rows csv_writer settings formatter_loading spill
#           (default: all of them)
# Environment:
#   OSTRELL_FUZZ_DIR    build folder (default build-fuzz)
#   OSTRELL_FUZZ_OUT    where findings go (default <build folder>/findings): one folder per
#                       target holding crash-*, timeout-*, oom-* inputs and the target's log
#   OSTRELL_FUZZ_WORK   the growing corpora (default <build folder>/corpus); kept between runs
#
# The exit status is 1 when any target found something. Each finding is an input file: copy
# it to tests/fuzz-regressions/<target>/ (with a name that says what it is) and the
# regression test replays it through the same check.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
seconds=${1:-60}
shift || true
all_targets=(log_reader dictionary catalogue_rows csv_writer settings formatter_loading spill)
targets=("$@")
if [[ ${#targets[@]} -eq 0 ]]; then
    targets=("${all_targets[@]}")
fi
build_dir=${OSTRELL_FUZZ_DIR:-build-fuzz}
out_dir=${OSTRELL_FUZZ_OUT:-$build_dir/findings}
work_dir=${OSTRELL_FUZZ_WORK:-$build_dir/corpus}
# The log's path as printed: a folder given relative to the checkout is shown from its root.
shown_out_dir=$out_dir
if [[ $shown_out_dir != /* ]]; then
    shown_out_dir=$root/$shown_out_dir
fi

for target in "${targets[@]}"; do
    if [[ ! -d "fuzz/corpus/$target" ]]; then
        echo "unknown target $target (known: ${all_targets[*]})" >&2
        exit 2
    fi
done

start=$SECONDS
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DOSTRELL_BUILD_FUZZ=ON -DOSTRELL_BUILD_GUI=OFF -DOSTRELL_BUILD_TESTS=OFF \
    -DOSTRELL_BUILD_BENCH=OFF >/dev/null
cmake --build "$build_dir" --target ostrell_fuzzers --parallel "$(nproc)"
echo "== built in $((SECONDS - start)) s; fuzzing ${targets[*]} for $seconds s each"

pids=()
for target in "${targets[@]}"; do
    mkdir -p "$out_dir/$target" "$work_dir/$target"
    options=(
        -max_total_time="$seconds"
        -artifact_prefix="$out_dir/$target/"
        -max_len=4096
        -timeout=20
        -rss_limit_mb=2048
        -malloc_limit_mb=256
        -print_final_stats=1
    )
    if [[ -f "fuzz/dict/$target.dict" ]]; then
        options+=(-dict="fuzz/dict/$target.dict")
    fi
    # New inputs go to the work corpus; the seeds are only read.
    ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1" \
        UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
        "$build_dir/fuzz/fuzz_$target" "${options[@]}" \
        "$work_dir/$target" "fuzz/corpus/$target" >"$out_dir/$target/fuzz.log" 2>&1 &
    pids+=($!)
done

status=0
for i in "${!targets[@]}"; do
    target=${targets[$i]}
    if ! wait "${pids[$i]}"; then
        status=1
    fi
    runs=$(grep -o 'stat::number_of_executed_units: [0-9]*' "$out_dir/$target/fuzz.log" |
        awk '{print $2}' || true)
    findings=$(find "$out_dir/$target" -maxdepth 1 -type f \
        \( -name 'crash-*' -o -name 'timeout-*' -o -name 'oom-*' -o -name 'leak-*' \) | wc -l)
    if [[ $findings -gt 0 ]]; then
        status=1
    fi
    printf '%-16s %10s runs  %d finding(s)  log: %s\n' "$target" "${runs:-?}" "$findings" \
        "$shown_out_dir/$target/fuzz.log"
done
if [[ $status -ne 0 ]]; then
    echo "Findings are in $out_dir/<target>/; replay one with $build_dir/fuzz/fuzz_<target> FILE"
fi
exit $status
