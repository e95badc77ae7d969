#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test with ctest in three configurations:
#   build/       Qt 6, optimised with debug information, warnings as errors
#   build-qt5/   Qt 5.15 (the configuration of the 32-bit Windows build), warnings as errors
#   build-asan/  Qt 6 under AddressSanitizer and UndefinedBehaviorSanitizer
# Each configuration builds its test programs once and runs them in parallel; the real-window journey
# (tests/e2e) and the install check run in every configuration. The benchmarks are built (not run) in
# the first configuration only. The time of each part is printed.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
# ccache (when installed) finds the objects of another clone of the project too: paths count from here.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
jobs="$(nproc)"
export QT_QPA_PLATFORM=offscreen

started=$SECONDS
timings=()
failures=()

# run_config <title> <build folder> <cmake options...>: builds and tests one configuration. A failure is
# recorded and the next configuration still runs, so one run shows every configuration's state.
run_config() {
    local title="$1" dir="$2"
    shift 2
    local t0=$SECONDS t1 status=0
    echo "== $title: build =="
    if cmake -S . -B "$dir" -DQUILL_WERROR=ON "$@" >/dev/null && cmake --build "$dir" --parallel "$jobs"; then
        t1=$SECONDS
        echo "== $title: test =="
        ctest --test-dir "$dir" --output-on-failure --parallel "$jobs" || status=$?
        [ "$status" -eq 0 ] || failures+=("$title: tests failed")
    else
        t1=$SECONDS
        failures+=("$title: build failed")
    fi
    timings+=("$(printf '%-24s build %4ds  test %4ds' "$title" $((t1 - t0)) $((SECONDS - t1)))")
}

run_config "Qt 6" build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILL_QT_MAJOR=6
run_config "Qt 5.15" build-qt5 -DCMAKE_BUILD_TYPE=Debug -DQUILL_QT_MAJOR=5 -DQUILL_BENCHMARKS=OFF
ASAN_OPTIONS=detect_leaks=0 run_config "Qt 6 with ASan/UBSan" build-asan -DCMAKE_BUILD_TYPE=Debug \
    -DQUILL_SANITIZE=ON -DQUILL_QT_MAJOR=6 -DQUILL_BENCHMARKS=OFF

echo "== Timings =="
printf '%s\n' "${timings[@]}"
echo "total $((SECONDS - started))s"
if [ ${#failures[@]} -gt 0 ]; then
    echo "== FAILED =="
    printf '%s\n' "${failures[@]}"
    exit 1
fi
echo "== All configurations passed =="
