#!/usr/bin/env bash
# Checks that the tarball and the zip hold exactly the files their users are told about.
#   test-archives.sh <Linux .tar.gz> <Windows .zip> <version> <the build's guide folder>
set -euo pipefail
tarball="$1" zip="$2" version="$3" guide="$4"

# The files (not folders) of an archive, one per line, sorted.
files_in() { cmake -E tar tf "$1" | grep -v '/$' | sort; }

check() {
    local archive="$1" expected="$2" actual
    actual="$(files_in "$archive")"
    if [ "$actual" != "$expected" ]; then
        echo "FAILED: $(basename "$archive") holds
$actual
instead of
$expected" >&2
        exit 1
    fi
    echo "$(basename "$archive"): $(echo "$actual" | wc -l) files as expected"
}

linux="Sorvia-$version-linux-x86_64"
# The tarball carries the musician's guide as the build wrote it, every file of it.
guide_files="$(cd "$guide" && find . -type f | sed "s|^\./|$linux/guide/|")"
check "$tarball" "$(sort <<< "$linux/INSTALL.txt
$linux/LICENSE
$linux/Sorvia.lv2/dsp.ttl
$linux/Sorvia.lv2/libSorvia.so
$linux/Sorvia.lv2/manifest.ttl
$linux/Sorvia.lv2/ui.ttl
$linux/Sorvia.vst3/Contents/x86_64-linux/Sorvia.so
$linux/sorvia
$linux/sorvia-render
$guide_files")"

windows="Sorvia-$version-windows-x64"
check "$zip" "$windows/LICENSE
$windows/Sorvia.vst3/Contents/x86_64-win/Sorvia.vst3"
