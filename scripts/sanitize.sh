#!/usr/bin/env bash
# Builds the project and its tests with sanitizers, each in a build folder of its own, and
# runs the tests:
#
#   build-asan  AddressSanitizer + UndefinedBehaviorSanitizer (OSTRELL_SANITIZE=address,undefined):
#               every test.
#   build-tsan  ThreadSanitizer (OSTRELL_SANITIZE=thread): the tests that start threads: the
#               ordered work queue, the ordered parallel stage and the thread budget, the
#               conversion's stages, job control and the conversions of the engine tests
#               (worker, placement thread, background spooling), the log reader's read-ahead
#               and lent blocks, the summary page's runs and stops, the window and viewer
#               tests, and the command-line converter (parallel logs, interrupts).
#
# Usage: scripts/sanitize.sh [asan|tsan|all]      (default: all)
# Environment: OSTRELL_ASAN_DIR, OSTRELL_TSAN_DIR (build folders), OSTRELL_TSAN_TESTS (the
# ctest -R regular expression of the thread tests), JOBS (parallel builds and tests).
#
# Any sanitizer report fails the run. The suppression files next to this script list
# third-party libraries only (Qt, fontconfig and the like); never add project code to them.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
what=${1:-all}
jobs=${JOBS:-$(nproc)}
asan_dir=${OSTRELL_ASAN_DIR:-build-asan}
tsan_dir=${OSTRELL_TSAN_DIR:-build-tsan}
tsan_tests=${OSTRELL_TSAN_TESTS:-'^(OrderedWorkQueue|OrderedParallelStage|OrderedWorkQueueThreadLimit|ThreadBudget|ChunkStage|FunctionTurn|JobControl|Pipeline|TextRows|RowSpool|Extraction|LogRoundTrip|LogRecordRuns|LogSeek|LogBadRecord|SummaryPage|ConvertTool|ConvertToolInterrupt|ConvertBatch|ConvertToolFaults|TextOutputFile|ReferenceText)\.|^Cases/ConvertToolBadInput\.|^ostrell_gui_(conversion|window|viewer)_tests$'}

case "$what" in
    asan | tsan | all) ;;
    *)
        echo "usage: $0 [asan|tsan|all]" >&2
        exit 2
        ;;
esac

elapsed() {
    local seconds=$1
    printf '%dm%02ds' $((seconds / 60)) $((seconds % 60))
}

# configure_and_build DIR SANITIZERS
configure_and_build() {
    cmake -S . -B "$1" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DOSTRELL_SANITIZE="$2" \
        -DOSTRELL_BUILD_TESTS=ON -DOSTRELL_BUILD_BENCH=OFF -DOSTRELL_BUILD_FUZZ=OFF
    cmake --build "$1" --parallel "$jobs"
}

run_asan() {
    local start=$SECONDS
    # Also for the build: it runs programs of its own (the resource painter).
    export ASAN_OPTIONS="detect_leaks=1:strict_string_checks=1:check_initialization_order=1:detect_stack_use_after_return=1"
    export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0"
    export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:suppressions=$root/scripts/ubsan.supp"
    echo "== AddressSanitizer + UndefinedBehaviorSanitizer build in $asan_dir"
    configure_and_build "$asan_dir" "address,undefined"
    local built=$SECONDS
    echo "== Running every test under ASan + UBSan"
    local result=passed
    ctest --test-dir "$asan_dir" --output-on-failure --parallel "$jobs" --timeout 900 ||
        result=FAILED
    echo "== ASan + UBSan $result: build $(elapsed $((built - start))), tests $(elapsed $((SECONDS - built)))"
    [[ $result == passed ]]
}

run_tsan() {
    local start=$SECONDS
    # halt_on_error stops at the first race so that its report is the one shown. Also for the
    # build: it runs programs of its own (the resource painter).
    export TSAN_OPTIONS="suppressions=$root/scripts/tsan.supp:halt_on_error=1:second_deadlock_stack=1"
    echo "== ThreadSanitizer build in $tsan_dir"
    configure_and_build "$tsan_dir" "thread"
    local built=$SECONDS
    echo "== Running the thread tests under TSan: ctest -R '$tsan_tests'"
    local result=passed
    ctest --test-dir "$tsan_dir" --output-on-failure --parallel "$jobs" --timeout 900 \
        -R "$tsan_tests" --no-tests=error || result=FAILED
    echo "== TSan $result: build $(elapsed $((built - start))), tests $(elapsed $((SECONDS - built)))"
    [[ $result == passed ]]
}

# Both runs go ahead whatever the other gave; the status tells whether both passed.
status=0
if [[ "$what" == asan || "$what" == all ]]; then
    run_asan || status=1
fi
if [[ "$what" == tsan || "$what" == all ]]; then
    run_tsan || status=1
fi
exit $status
