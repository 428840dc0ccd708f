#!/usr/bin/env bash
# Builds the fuzz targets (build/fuzz, clang with libFuzzer, ASan and UBSan) and runs them.
#   scripts/fuzz.sh --short [seconds]   every target for a short time, several at once: by default
#                                       the run takes about 40 s in all (QV_FUZZ_SHORT_BUDGET), shared
#                                       out among the targets; fails on any crash, leak, timeout or
#                                       sanitizer report (what CI runs)
#   scripts/fuzz.sh --long [seconds]    every target for a long time (default 600 s each), going on
#                                       past findings; writes build/fuzz/fuzz_summary.txt
#   scripts/fuzz.sh --seeds             writes fuzz/seeds/ again with the seed maker
#   scripts/fuzz.sh --build             only builds
# Targets run from their seeds (fuzz/seeds/<target>, read only) and a working corpus in
# build/fuzz/corpus/<target>; findings land in build/fuzz/findings/<target>/. QV_FUZZ_JOBS sets how
# many targets run at once (default 4), QV_FUZZ_TARGETS a space-separated subset.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
mode=${1:---short}
seconds=${2:-}
jobs=${QV_FUZZ_JOBS:-4}
build="$root/build/fuzz"

case "$mode" in
  --short) ;;
  --long) seconds=${seconds:-600} ;;
  --seeds | --build) ;;
  *) echo "use: scripts/fuzz.sh --short [seconds] | --long [seconds] | --seeds | --build" >&2; exit 2 ;;
esac

if [ "$(id -u)" = 0 ]; then
  "$root/scripts/setup-deps.sh"
else
  sudo "$root/scripts/setup-deps.sh"
fi

cd "$root"
# A compiler cache, where there is one, with paths taken relative to this checkout, so that
# another clone of the project (CI's) finds what this one compiled.
launcher=()
if command -v ccache >/dev/null 2>&1 && [ "${QV_FUZZ_CCACHE:-1}" = 1 ]; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
  export CCACHE_BASEDIR="$root"
fi
if [ ! -f "$build/build.ninja" ]; then
  cmake --preset fuzz "${launcher[@]}" >/dev/null
fi
build_jobs=${QV_FUZZ_BUILD_JOBS:-$(nproc)}
if [ "$mode" = --seeds ]; then
  cmake --build --preset fuzz --target qv_fuzz_seeds -- -j "$build_jobs"
  rm -rf "$root/fuzz/seeds"
  ASAN_OPTIONS=detect_leaks=0 "$build/bin/qv_fuzz_seeds" "$root/fuzz/seeds"
  du -sh "$root"/fuzz/seeds/* | sed 's/^/seeds: /'
  exit 0
fi
cmake --build --preset fuzz --target qv_fuzz -- -j "$build_jobs"
[ "$mode" = --build ] && exit 0

read -r -a targets <<< "${QV_FUZZ_TARGETS:-$(tr '\n' ' ' < "$build/fuzz_targets.txt")}"
if [ "$mode" = --short ] && [ -z "$seconds" ]; then
  # CI's time for the short run stays the same as targets are added: each target gets its share of
  # the budget, by the rounds of $jobs targets at once that the run takes.
  rounds=$(( (${#targets[@]} + jobs - 1) / jobs ))
  seconds=$(( ${QV_FUZZ_SHORT_BUDGET:-40} / rounds ))
  [ "$seconds" -ge 1 ] || seconds=1
fi
logs="$build/logs"
mkdir -p "$logs"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0:allocator_may_return_null=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

# One target for the given time; its output goes to logs/<target>.log.
run_target() {
  local target=$1 corpus="$build/corpus/$1" findings="$build/findings/$1/" seeds="$root/fuzz/seeds/$1"
  mkdir -p "$corpus" "$findings"
  local dirs=("$corpus")
  [ -d "$seeds" ] && dirs+=("$seeds")
  local options=(-max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 -max_len=65536
                 -print_final_stats=1 -artifact_prefix="$findings")
  if [ "$mode" = --long ]; then
    # Past a finding the run goes on in new processes, so one crash does not end the hours.
    options+=(-fork=1 -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1)
  fi
  "$build/bin/fuzz_$target" "${options[@]}" "${dirs[@]}" > "$logs/$target.log" 2>&1
}

# The executions a log reports: the final statistics of a plain run, or the last status line.
executions() {
  local log=$1 n
  n=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  if [ -z "$n" ]; then n=$(grep -o '^#[0-9]*' "$log" | tail -1 | tr -d '#'); fi
  echo "${n:-0}"
}

echo "fuzz: ${#targets[@]} targets, ${seconds} s each, $jobs at once"
failed=()
declare -A running=()
# Whichever target ends first makes room for the next, so one slow target holds up no others.
wait_one() {
  local pid status=0
  wait -n -p pid "${!running[@]}" || status=$?
  [ "$status" = 0 ] || failed+=("${running[$pid]}")
  unset "running[$pid]"
}
for target in "${targets[@]}"; do
  [ ${#running[@]} -ge "$jobs" ] && wait_one
  run_target "$target" &
  running[$!]=$target
done
while [ ${#running[@]} -gt 0 ]; do wait_one; done

summary="$build/fuzz_summary.txt"
{
  printf '%-18s %12s %8s %8s\n' target executions crashes corpus
  for target in "${targets[@]}"; do
    crashes=$(find "$build/findings/$target" -type f \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' -o -name 'oom-*' \) 2>/dev/null | wc -l)
    corpus=$(find "$build/corpus/$target" -type f | wc -l)
    printf '%-18s %12s %8s %8s\n' "$target" "$(executions "$logs/$target.log")" "$crashes" "$corpus"
  done
} > "$summary"
cat "$summary"

if [ ${#failed[@]} -gt 0 ]; then
  for target in "${failed[@]}"; do
    echo "fuzz: $target FAILED; the end of its log ($logs/$target.log):" >&2
    grep -E 'ERROR|FUZZ FINDING|SUMMARY|runtime error|Test unit written' "$logs/$target.log" | head -20 >&2 || true
  done
  # In the short run every finding fails; in the long run the summary tells.
  if [ "$mode" = --short ]; then
    echo "fuzz: targets with findings: ${failed[*]}" >&2
    echo "fuzz: $((${#targets[@]} - ${#failed[@]})) passed, ${#failed[@]} failed"
    exit 1
  fi
fi
[ "$mode" = --short ] && echo "fuzz: ${#targets[@]} passed, 0 failed"
exit 0
