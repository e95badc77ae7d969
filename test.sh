#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test with ctest in three configurations:
#   build/       Qt 6, optimised with debug information, warnings as errors
#   build-qt5/   Qt 5.15 (the configuration of the 32-bit Windows build), warnings as errors
#   build-asan/  Qt 6 under AddressSanitizer and UndefinedBehaviorSanitizer
# Each configuration builds its test programs once and runs them in parallel; the real-window journey
# (tests/e2e) and the install check run in every configuration. The benchmarks are built (not run) in
# the Qt 6 configuration only. A configuration's tests run in the background while the next one builds
# (they mostly wait on processes and timers), each with a home folder of its own so that the tests of two
# configurations never share a settings or data folder. Tests that passed on the very programs and
# scripts built now are not run again (QUILL_RETEST=1 runs them all the same). The time of each part is
# printed.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
# ccache (when installed) finds the objects of another clone of the project too: paths count from here.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
jobs="$(nproc)"
export QT_QPA_PLATFORM=offscreen

started=$SECONDS
titles=()
dirs=()
testers=()
build_times=()
failures=()

# test_inputs <build folder>: a fingerprint of what the tests of a configuration run: its programs (and
# the icons and desktop files the install check lays out), its CTest files, the test scripts, and the
# installed packages. A configuration whose tests passed on the same fingerprint is not tested again
# unless QUILL_RETEST=1 is set.
test_inputs() {
    {
        find "$1" -path "$1/test-home" -prune -o -path "$1/Testing" -prune -o -type f \
            \( -perm -u+x -o -name CTestTestfile.cmake -o -path "$1/icons/*" -o -path "$1/packaging/*" \) \
            -printf '%P %s %T@\n'
        find tests -name '*.sh' -printf '%p %s %T@\n'
        stat -c '%n %s %Y' /var/lib/dpkg/status 2>/dev/null || true
    } | LC_ALL=C sort | sha1sum
}

# generator <build folder>: Ninja where installed (it keeps both cores busy across targets), unless the
# folder was already made with another generator, which CMake cannot change in place.
generator() {
    local cache="$1/CMakeCache.txt"
    command -v ninja >/dev/null || return 0
    if [ ! -f "$cache" ] || grep -q '^CMAKE_GENERATOR:INTERNAL=Ninja$' "$cache"; then
        echo "-GNinja"
    fi
}

# run_config <title> <build folder> <cmake options...>: builds one configuration and starts its tests in
# the background. A failure is recorded and the next configuration still runs, so one run shows every
# configuration's state.
run_config() {
    local title="$1" dir="$2"
    shift 2
    local t0=$SECONDS
    echo "== $title: build =="
    titles+=("$title")
    dirs+=("$dir")
    if cmake -S . -B "$dir" $(generator "$dir") -DQUILL_WERROR=ON "$@" >/dev/null &&
        cmake --build "$dir" --parallel "$jobs"; then
        build_times+=($((SECONDS - t0)))
        local inputs
        inputs="$(test_inputs "$dir")"
        if [ "${QUILL_RETEST:-0}" != 1 ] && [ "$(cat "$dir/tests-passed" 2>/dev/null)" = "$inputs" ]; then
            testers+=("passed before")
            return
        fi
        rm -rf "$dir/test-home" "$dir/tests-passed" && mkdir -p "$dir/test-home"
        (
            t1=$SECONDS status=0
            HOME="$PWD/$dir/test-home" ctest --test-dir "$dir" --output-on-failure --parallel "$jobs" \
                >"$dir/test.log" 2>&1 || status=$?
            echo $((SECONDS - t1)) >"$dir/test.seconds"
            [ "$status" -ne 0 ] || echo "$inputs" >"$dir/tests-passed"
            exit $status
        ) &
        testers+=($!)
    else
        build_times+=($((SECONDS - t0)))
        testers+=("")
        failures+=("$title: build failed")
    fi
}

# The sanitizers' tests take longest (the crash-safety test most of all), so that configuration is built
# first and its tests run while the other two build.
ASAN_OPTIONS=detect_leaks=0 run_config "Qt 6 with ASan/UBSan" build-asan -DCMAKE_BUILD_TYPE=Debug \
    -DQUILL_SANITIZE=ON -DQUILL_QT_MAJOR=6 -DQUILL_BENCHMARKS=OFF
run_config "Qt 5.15" build-qt5 -DCMAKE_BUILD_TYPE=Debug -DQUILL_QT_MAJOR=5 -DQUILL_BENCHMARKS=OFF
run_config "Qt 6" build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILL_QT_MAJOR=6
builds_done=$SECONDS

timings=()
for i in "${!titles[@]}"; do
    title="${titles[$i]}" dir="${dirs[$i]}" test_time="-"
    if [ "${testers[$i]}" = "passed before" ]; then
        echo "== $title: test =="
        echo "Nothing the tests run changed since they last passed here (QUILL_RETEST=1 runs them again)"
        test_time="none"
    elif [ -n "${testers[$i]}" ]; then
        status=0
        wait "${testers[$i]}" || status=$?
        echo "== $title: test =="
        cat "$dir/test.log"
        [ "$status" -eq 0 ] || failures+=("$title: tests failed")
        test_time="$(cat "$dir/test.seconds")s"
    fi
    timings+=("$(printf '%-24s build %4ds  test %5s' "$title" "${build_times[$i]}" "$test_time")")
done

echo "== Timings (each configuration's tests ran while the next one built) =="
printf '%s\n' "${timings[@]}"
echo "builds $((builds_done - started))s, then waiting for the last tests $((SECONDS - builds_done))s"
echo "total $((SECONDS - started))s"
if [ ${#failures[@]} -gt 0 ]; then
    echo "== FAILED =="
    printf '%s\n' "${failures[@]}"
    exit 1
fi
echo "== All configurations passed =="
