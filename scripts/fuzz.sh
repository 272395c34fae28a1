#!/bin/sh
# Builds the libFuzzer targets of fuzz/ with clang and runs each for SECONDS (default 60).
#   scripts/fuzz.sh [SECONDS] [TARGET...]
# Corpora grow in build-fuzz/corpus/<target>, seeded from fuzz/corpus/<target>; a finding is
# written to build-fuzz/findings/ and makes the script fail. FUZZ_JOBS runs that many targets
# at once (default 1); FUZZ_BUILD names the build folder; JOBS the build jobs (default nproc);
# FUZZ_SEED fixes libFuzzer's random seed, so a run can be repeated.
set -eu

seconds=${1:-60}
[ $# -gt 0 ] && shift
root=$(cd "$(dirname "$0")/.." && pwd)
build=${FUZZ_BUILD:-$root/build-fuzz}
jobs=${FUZZ_JOBS:-1}

case $seconds in
    ''|*[!0-9]*) echo "usage: $0 [SECONDS] [TARGET...]" >&2; exit 2 ;;
esac

cxx=$(command -v clang++ || command -v clang++-14 || true)
if [ -z "$cxx" ]; then
    echo "fuzz: clang++ is needed (packages clang and libclang-rt-14-dev)" >&2
    exit 2
fi

cmake -S "$root/fuzz" -B "$build" -DCMAKE_CXX_COMPILER="$cxx" >/dev/null
cmake --build "$build" -j "${JOBS:-$(nproc)}"

if [ $# -gt 0 ]; then
    targets=$*
else
    targets=$(find "$build" -maxdepth 1 -type f -perm -u+x -name 'fuzz_*' |
              sed 's|.*/fuzz_||' | sort)
fi

mkdir -p "$build/findings" "$build/logs"
# The targets write a file per input and every write is synced: on a RAM file system the
# sync costs nothing.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then
    export TMPDIR=/dev/shm
fi
status=0
run_one() {
    t=$1
    corpus=$build/corpus/$t
    mkdir -p "$corpus"
    seeds=
    [ -d "$root/fuzz/corpus/$t" ] && seeds=$root/fuzz/corpus/$t
    # Offscreen: the picture target starts a GUI application object.
    if QT_QPA_PLATFORM=offscreen "$build/fuzz_$t" -max_total_time="$seconds" \
        -rss_limit_mb=3072 -timeout=30 -print_final_stats=1 ${FUZZ_SEED:+-seed=$FUZZ_SEED} \
        -artifact_prefix="$build/findings/$t-" "$corpus" $seeds >"$build/logs/$t.log" 2>&1; then
        echo "fuzz: $t clean for ${seconds}s, corpus $(ls "$corpus" | wc -l) inputs"
    else
        echo "fuzz: $t FOUND A PROBLEM (log: $build/logs/$t.log)" >&2
        tail -n 40 "$build/logs/$t.log" >&2
        return 1
    fi
}

running=0
pids=
for t in $targets; do
    run_one "$t" &
    pids="$pids $!"
    running=$((running + 1))
    if [ "$running" -ge "$jobs" ]; then
        for p in $pids; do wait "$p" || status=1; done
        pids=
        running=0
    fi
done
for p in $pids; do wait "$p" || status=1; done
exit $status
