#!/usr/bin/env bash
# Runs libFuzzer targets side by side and reports each one's executions; fails when any target finds
# something (its log tail and the input that did it are shown).
#   run_fuzz.sh OUT_DIR JOBS NAME:EXE:MAX_LEN:SEED_DIR[,SEED_DIR...] ...
# JOBS "auto" runs as many targets at once as there are cores. Seconds per target: $FM_FUZZ_SECONDS
# (default 600), or with $FM_FUZZ_BUDGET the whole run's seconds shared out: each target gets
# BUDGET x JOBS / TARGETS (at least 15), so the run takes about the budget on any number of cores.
# $FM_FUZZ_ONLY (a name) runs one target.
set -uo pipefail
out=$1 jobs=$2
shift 2
count=$#
[[ -n ${FM_FUZZ_ONLY:-} ]] && count=1
[[ $jobs == auto ]] && jobs=$(nproc)
(( jobs > count )) && jobs=$count
(( jobs < 1 )) && jobs=1
seconds=${FM_FUZZ_SECONDS:-600}
if [[ -n ${FM_FUZZ_BUDGET:-} ]]; then
  seconds=$(( FM_FUZZ_BUDGET * jobs / count ))
  (( seconds < 15 )) && seconds=15
fi
echo "fuzzing $count targets, $jobs at a time, $seconds s each"
mkdir -p "$out/logs" "$out/findings"

run_one() {
  local name=$1 exe=$2 maxlen=$3 seeds=$4
  mkdir -p "$out/corpus/$name"
  # -close_fd_mask=3 silences the targets' own output; libFuzzer still reports a finding.
  "$exe" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len="$maxlen" -close_fd_mask=3 \
    -print_final_stats=1 -artifact_prefix="$out/findings/$name-" "$out/corpus/$name" ${seeds//,/ } \
    >"$out/logs/$name.log" 2>&1
}

pids=() names=()
for target in "$@"; do
  IFS=: read -r name exe maxlen seeds <<<"$target"
  [[ -n ${FM_FUZZ_ONLY:-} && $FM_FUZZ_ONLY != "$name" ]] && continue
  while (( $(jobs -rp | wc -l) >= jobs )); do wait -n; done
  run_one "$name" "$exe" "$maxlen" "$seeds" &
  pids+=($!) names+=("$name")
done
failed=0
for i in "${!pids[@]}"; do
  name=${names[$i]}
  if wait "${pids[$i]}"; then rc=0; else rc=$?; fi
  execs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$out/logs/$name.log" | grep -o '[0-9]*$' | tail -1)
  if (( rc == 0 )); then
    printf '%-12s %10s executions in %s s, no finding\n' "$name" "${execs:-?}" "$seconds"
  else
    failed=1
    printf '%-12s FINDING (exit %s) after %s executions; log %s\n' "$name" "$rc" "${execs:-?}" "$out/logs/$name.log"
    grep -E 'ERROR|SUMMARY|Test unit written|#[0-9]+ in ' "$out/logs/$name.log" | head -20
  fi
done
exit $failed
