#!/usr/bin/env bash
# Installs the built game into a scratch prefix and plays a headless battle from the installed copy;
# a share folder that does not hold the game's files is one clear error line and exit code 1.
set -euo pipefail
build="$1"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
cmake --install "$build" --prefix "$scratch/prefix" >/dev/null
game="$scratch/prefix/bin/fortmerge"
"$game" --version | grep -q '^fortmerge [0-9]'

log="$scratch/play.log"
"$game" --headless --auto-battle --seed 5 --data-dir "$scratch/save" --log-level debug >"$log" 2>&1
grep -q "game files: $scratch/prefix/share/fortmerge/content" "$log" || { cat "$log"; echo "the installed copy did not use its own files"; exit 1; }
grep -q "auto battle: .* battle won" "$log" || { cat "$log"; echo "no battle was played from the installed copy"; exit 1; }

set +e
FORTMERGE_SHARE_DIR="$scratch/nowhere" "$game" --headless --data-dir "$scratch/save" >"$log" 2>&1
rc=$?
set -e
[ "$rc" -eq 1 ] || { cat "$log"; echo "expected exit code 1 without the game's files, got $rc"; exit 1; }
grep -q "FORTMERGE_SHARE_DIR is $scratch/nowhere, which does not hold the game's files" "$log" || { cat "$log"; exit 1; }
echo "installed copy plays"
