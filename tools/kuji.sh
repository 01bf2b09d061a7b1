#!/usr/bin/env bash
# The README's commands, for a machine that may have nothing but bash and apt:
#   bash tools/kuji.sh play [game flags]   installs what is missing, builds, opens the game window
#   bash tools/kuji.sh test                installs what is missing, builds, runs every test: the suite,
#                                          the suite under AddressSanitizer and UBSan, a minute of
#                                          each content fuzz target (this is what CI runs)
#   bash tools/kuji.sh test-release        the suite alone, release build (the quick loop)
#   bash tools/kuji.sh test-sanitize       the suite alone under AddressSanitizer and UBSan
#   bash tools/kuji.sh bench               every benchmark in bench/ but the soak
# KUJI_JOBS sets the build's parallel jobs (default: every core).
set -euo pipefail
cd "$(dirname "$0")/.."

usage() {
    echo "usage: bash tools/kuji.sh play [game flags] | test | test-release | test-sanitize | bench" >&2
    exit 2
}

jobs="${KUJI_JOBS:-$(nproc)}"

build() {
    cmake --preset "$1" >/dev/null
    cmake --build --preset "$1" -j "$jobs"
}

command="${1:-}"
[ -n "$command" ] || usage
shift
case "$command" in
    play | test | test-release | test-sanitize | bench) ;;
    *) usage ;;
esac

bash tools/install-deps.sh

case "$command" in
    play)
        build release
        exec ./build/release/app/kuji "$@"
        ;;
    test)
        build release
        ctest --preset release -j "$jobs"
        build sanitize
        ctest --preset sanitize -j "$jobs"
        bash tools/fuzz/run.sh 60
        ;;
    test-release)
        build release
        ctest --preset release -j "$jobs"
        ;;
    test-sanitize)
        build sanitize
        ctest --preset sanitize -j "$jobs"
        ;;
    bench)
        build release
        # The soak (bench/soak) runs on its own: a thousand levels take minutes.
        for b in build/release/bench/*/bench_*; do
            [ "$(basename "$b")" = bench_soak ] && continue
            echo "== $b"
            "$b"
        done
        ;;
esac
