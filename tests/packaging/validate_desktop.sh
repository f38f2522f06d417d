#!/usr/bin/env bash
# The desktop entry and the AppStream metainfo pass their validators (skipped when they are missing).
set -euo pipefail
desktop="$1" metainfo="$2"
command -v desktop-file-validate >/dev/null && command -v appstreamcli >/dev/null || { echo "validators not installed"; exit 77; }
desktop-file-validate "$desktop"
appstreamcli validate --no-net "$metainfo"
