#!/usr/bin/env bash
# Runs a Windows program under Wine in a fresh, throw-away prefix (so the plug-in's AppData
# folder and Wine's registry live in a temporary folder), and removes the prefix afterwards.
set -uo pipefail

wine="${SORVIA_WINE:-/usr/lib/wine/wine64}"
prefix_root="$(mktemp -d "${TMPDIR:-/tmp}/sorvia-wine.XXXXXX")"
export WINEPREFIX="$prefix_root/prefix"
export WINEDEBUG=-all
export WINEARCH=win64
# No dialogs about Mono or Gecko while the prefix is created.
export WINEDLLOVERRIDES="mscoree,mshtml="

"$wine" "$@"
status=$?

"$(dirname "$wine")/wineserver" -k 2>/dev/null || true
rm -rf "$prefix_root"
exit $status
