#!/usr/bin/env bash
# Checks the .deb as a Debian user gets it: exactly the expected files, dependencies computed by
# dpkg-shlibdeps, no lintian error, and, unpacked into a temporary root as dpkg would install it,
# a plug-in the VST3 host test loads, a sorvia-render that runs and a guide that Chromium shows.
#   test-deb.sh <sorvia_*.deb> <SorviaHostTests binary> <the build's guide folder>
set -euo pipefail
deb="$1" host_tests="$2" guide="$3"

# The musician's guide, every file the build wrote, under /usr/share/doc/sorvia/guide.
guide_files="$(cd "$guide" && find . -type f | sed 's|^\./|./usr/share/doc/sorvia/guide/|')"
expected_files="$(sort <<< "./usr/bin/sorvia-render
./usr/lib/vst3/Sorvia.vst3/Contents/x86_64-linux/Sorvia.so
./usr/share/doc/sorvia/changelog.gz
./usr/share/doc/sorvia/copyright
./usr/share/man/man1/sorvia-render.1.gz
$guide_files")"
# Libraries the plug-in and sorvia-render link, which dpkg-shlibdeps must have found.
expected_dependencies=(libc6 libstdc++6 libfreetype6 libflac12 libvorbisenc2)

fail() {
    echo "FAILED: $*" >&2
    exit 1
}

echo "== $(basename "$deb"): file list"
files="$(dpkg-deb -c "$deb" | awk '{ print $6 }' | grep -v '/$' | sort)"
[ "$files" = "$expected_files" ] || fail "the package holds
$files
instead of
$expected_files"

echo "== dependencies"
depends="$(dpkg-deb -f "$deb" Depends)"
echo "Depends: $depends"
for dependency in "${expected_dependencies[@]}"; do
    [[ ", $depends" == *", $dependency "* || ", $depends" == *", $dependency," ]] || fail "Depends lacks $dependency"
done

echo "== lintian"
lintian_report="$(lintian --fail-on error,warning --tag-display-limit 0 --info "$deb")" ||
    fail "lintian reports an error or a warning:
$lintian_report"
echo "$lintian_report"
# Debian's hardening notes are only informational, but the binaries are built to pass them.
if grep -q "hardening-" <<< "$lintian_report"; then fail "a binary lacks Debian's hardening"; fi

root="$(mktemp -d "${TMPDIR:-/tmp}/sorvia-deb.XXXXXX")"
trap 'rm -rf "$root"' EXIT
dpkg -x "$deb" "$root"
man -l "$root/usr/share/man/man1/sorvia-render.1.gz" > /dev/null || fail "the man page does not format"

echo "== sorvia-render from the package"
XDG_CONFIG_HOME="$root/config" "$root/usr/bin/sorvia-render" --list-presets | grep -q "Dream Wash" ||
    fail "the packaged sorvia-render does not list the factory presets"

echo "== the packaged guide in headless Chromium"
/usr/bin/python3 "$(dirname "${BASH_SOURCE[0]}")/../guide/test-guide.py" "$root/usr/share/doc/sorvia/guide" \
    "$root/usr/bin/sorvia-render" "$root/guide-test"

echo "== the VST3 host test against the packaged bundle"
xvfb-run -a -s "-screen 0 1920x1080x24" "$host_tests" "$root/usr/lib/vst3/Sorvia.vst3" --gtest_brief=1
echo "The .deb passed its checks."
