#!/usr/bin/env bash
# bash tools/fuzz/run.sh [seconds=60] [kind...]: builds the libFuzzer targets (fuzz preset, clang)
# and runs each for `seconds` over a corpus seeded with the shipped content. Kinds: prefab scene
# animator sound strings (default: all). Findings are written to build/fuzz/findings/<kind>/;
# once fixed, keep the input under tests/fixtures/fuzz/<kind>/ so that the test suite replays it.
# A longer run: bash tools/fuzz/run.sh 3600 prefab (or -runs=N through KUJI_FUZZ_FLAGS).
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds="${1:-60}"
shift || true
kinds=("$@")
((${#kinds[@]})) || kinds=(prefab scene animator sound strings)
jobs="${KUJI_JOBS:-4}"

# libFuzzer comes with clang's runtime libraries, which install-deps installs with the rest.
bash tools/install-deps.sh
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$jobs" --target "${kinds[@]/#/kuji_fuzz_}"

seed_folders() {
    case "$1" in
        prefab) echo content/Prefabs content/Enemies content/Props content/Projectiles content/Explosions content/Maps ;;
        scene) echo content/Scene.json ;;
        animator) echo content/Animators ;;
        sound) echo content/Sounds ;;
        strings) echo content/Strings ;;
    esac
}

status=0
for kind in "${kinds[@]}"; do
    corpus="build/fuzz/corpus/$kind"
    findings="build/fuzz/findings/$kind"
    mkdir -p "$corpus" "$findings"
    for source in $(seed_folders "$kind"); do
        [ -e "$source" ] || continue
        find "$source" -name '*.json' -exec cp -f {} "$corpus/" \;
    done
    cp -f tests/fixtures/fuzz/"$kind"/* "$corpus/" 2>/dev/null || true
    echo "== fuzz $kind for ${seconds}s"
    # Leaks are left to the sanitizer suite: the loaders' caches live as long as the process.
    ASAN_OPTIONS="detect_leaks=0" "build/fuzz/tools/fuzz/kuji_fuzz_$kind" -max_total_time="$seconds" \
        -max_len=65536 -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$findings/" \
        ${KUJI_FUZZ_FLAGS:-} "$corpus" || status=1
done
exit $status
