#!/usr/bin/env bash
# Runs every fuzz target from its seeds for SECONDS each (default 60), two at a time, and then has Info-ZIP's
# `unzip -t` check the jars the jar target makes from its corpus. A crash, a failed check or a rejected jar
# fails the script. Usage: scripts/fuzz.sh [SECONDS] [BUILD_DIR]   (BUILD_DIR: build/fuzz, made by the fuzz preset)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
build=${2:-build/fuzz}
parallel=${FUZZ_PARALLEL:-2}
targets=(book encoding percent_hex initials jar make chapters epub glyphs)
declare -A dicts=([book]=book [encoding]=book [jar]=jar [make]=make [chapters]=chapters [epub]=epub)

bin=$build/bin
work=${FUZZ_WORK:-$build/fuzz-run}
seeds=$work/seeds
rm -rf "$seeds" "$work/logs" "$work/jars"
mkdir -p "$seeds" "$work/logs" "$work/artifacts" "$work/jars"
"$bin/shuxia_fuzz_seeds" "$seeds"

run_target() {
  local t=$1
  local corpus=$work/corpus/$t
  mkdir -p "$corpus" "$seeds/$t"
  local args=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=4096 -print_final_stats=1
              -artifact_prefix="$work/artifacts/$t-")
  [[ -n ${dicts[$t]:-} ]] && args+=(-dict="fuzz/dict/${dicts[$t]}.dict")
  local sources=("$corpus" "$seeds/$t")
  [[ -d fuzz/corpus/$t ]] && sources+=("fuzz/corpus/$t")
  "$bin/${t}_fuzzer" "${args[@]}" "${sources[@]}" >"$work/logs/$t.log" 2>&1
}

failed=()
pids=()
names=()
wait_one() {
  local pid=${pids[0]} t=${names[0]}
  pids=("${pids[@]:1}")
  names=("${names[@]:1}")
  if ! wait "$pid"; then
    failed+=("$t")
    echo "fuzz: $t FAILED; the end of its log ($work/logs/$t.log):" >&2
    tail -n 40 "$work/logs/$t.log" >&2
  fi
  local runs
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/logs/$t.log" | tail -n 1)
  echo "fuzz: ${t}_fuzzer: ${runs:-?} runs in ${seconds} s, corpus $(find "$work/corpus/$t" -type f | wc -l) inputs"
}
for t in "${targets[@]}"; do
  ((${#pids[@]} >= parallel)) && wait_one
  run_target "$t" &
  pids+=($!)
  names+=("$t")
done
while ((${#pids[@]} > 0)); do wait_one; done

# The jars made from every template in the jar corpus, checked by another zip reader.
SHUXIA_FUZZ_JAR_SAMPLES=$work/jars "$bin/jar_fuzzer" -runs=0 "$work/corpus/jar" "$seeds/jar" \
  >"$work/logs/jar-samples.log" 2>&1 || failed+=(jar-samples)
checked=0
rejected=0
for jar in "$work"/jars/*.jar; do
  [[ -e $jar ]] || continue
  checked=$((checked + 1))
  if ! unzip -tq "$jar" >/dev/null 2>&1; then
    rejected=$((rejected + 1))
    echo "fuzz: unzip -t rejects $jar" >&2
  fi
done
echo "fuzz: unzip -t checked $checked jars made from the jar corpus, $rejected rejected"
((rejected == 0)) || failed+=(unzip)

if ((${#failed[@]} > 0)); then
  echo "fuzz: failed: ${failed[*]} (inputs in $work/artifacts)" >&2
  exit 1
fi
echo "fuzz: all ${#targets[@]} targets ran ${seconds} s each without a finding"
