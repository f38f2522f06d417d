#!/bin/bash
# Golden outcomes: every designed stage played once headless with a fixed army and seed; its result,
# length in frames and survivors are kept in tests/golden/stage_NNN.txt.
#   tools/golden.sh check FORTMERGE GOLDEN_DIR [FIRST [LAST [STEP]]]   compare, print a diff, exit 1 on a change
#   tools/golden.sh write FORTMERGE GOLDEN_DIR [FIRST [LAST [STEP]]]   rewrite the files (after a deliberate rule change)
# STEP > 1 takes every STEP-th stage from FIRST (the sanitizer build, where each battle is slow).
# A file's "army" and "seed" lines are kept as they are; everything below them is the battle's outcome.
set -u
mode=${1:-}; bin=${2:-}; dir=${3:-}; first=${4:-1}; last=${5:-80}; step=${6:-1}
if [[ ( $mode != check && $mode != write ) || -z $bin || -z $dir ]]; then
    echo "usage: $0 check|write FORTMERGE GOLDEN_DIR [FIRST [LAST [STEP]]]" >&2
    exit 2
fi
if [[ ! -x $bin ]]; then
    echo "golden: $bin is not an executable" >&2
    exit 2
fi
work=$(mktemp -d "${TMPDIR:-/tmp}/fm-golden.XXXXXX") || exit 2
trap 'rm -rf "$work"' EXIT

status=0
for ((stage = first; stage <= last; stage += step)); do
    file=$(printf '%s/stage_%03d.txt' "$dir" "$stage")
    if [[ ! -f $file ]]; then
        echo "golden: $file is missing (it names the stage's army and seed)" >&2
        status=1
        continue
    fi
    army=$(sed -n 's/^army //p' "$file")
    seed=$(sed -n 's/^seed //p' "$file")
    if [[ -z $army || -z $seed ]]; then
        echo "golden: $file has no 'army' or 'seed' line" >&2
        status=1
        continue
    fi
    data="$work/data_$stage"
    "$bin" --headless --stage "$stage" --army "$army" --seed "$seed" --data-dir "$data" >"$work/out_$stage" 2>"$work/log_$stage"
    rc=$?
    line=$(grep -m1 '^practice battle: stage=' "$work/out_$stage")
    if [[ ( $rc -ne 0 && $rc -ne 1 ) || -z $line ]]; then
        echo "golden: stage $stage did not play to a result (exit code $rc); the end of its log:" >&2
        tail -n 15 "$work/log_$stage" >&2
        status=1
        continue
    fi
    {
        echo "# Stage $stage played headless with this army and seed; rewrite with tools/golden.sh write."
        echo "army $army"
        echo "seed $seed"
        # One field a line, so a change shows as a readable diff.
        for field in ${line#practice battle: }; do
            [[ $field == stage=* ]] || echo "${field%%=*} ${field#*=}"
        done
    } >"$work/new_$stage"
    if [[ $mode == write ]]; then
        cmp -s "$work/new_$stage" "$file" || { cp "$work/new_$stage" "$file" && echo "golden: stage $stage rewritten"; }
    elif ! diff -u --label "$file (stored)" --label "stage $stage (played now)" "$file" "$work/new_$stage"; then
        status=1
    fi
done
if [[ $mode == check && $status -ne 0 ]]; then
    echo "golden: outcomes differ from $dir; if the rule change is deliberate, run" >&2
    echo "        tools/golden.sh write $bin $dir $first $last   and review the diff" >&2
fi
exit $status
