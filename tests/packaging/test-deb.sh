#!/usr/bin/env bash
# Checks the .deb as a Debian user gets it: exactly the expected files, dependencies computed by
# dpkg-shlibdeps, nothing from lintian even at its pedantic level, a desktop entry and AppStream
# metainfo that their validators accept, and, unpacked into a temporary root as dpkg would install
# it, plug-ins the VST3 and LV2 host tests load, an LV2 bundle lv2_validate and lilv accept, a
# standalone program that plays through JACK, a sorvia-render that runs and a guide that Chromium
# shows.
#   test-deb.sh <sorvia_*.deb> <SorviaHostTests binary> <SorviaStandaloneProbe binary> <the build's guide folder>
set -euo pipefail
deb="$1" host_tests="$2" standalone_probe="$3" guide="$4"
tests="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

# The musician's guide, every file the build wrote, under /usr/share/doc/sorvia/guide.
guide_files="$(cd "$guide" && find . -type f | sed 's|^\./|./usr/share/doc/sorvia/guide/|')"
expected_files="$(sort <<< "./usr/bin/sorvia
./usr/bin/sorvia-render
./usr/lib/lv2/Sorvia.lv2/dsp.ttl
./usr/lib/lv2/Sorvia.lv2/libSorvia.so
./usr/lib/lv2/Sorvia.lv2/manifest.ttl
./usr/lib/lv2/Sorvia.lv2/ui.ttl
./usr/lib/vst3/Sorvia.vst3/Contents/x86_64-linux/Sorvia.so
./usr/share/applications/example.tolvar_audio.sorvia.desktop
./usr/share/doc/sorvia/changelog.gz
./usr/share/doc/sorvia/copyright
./usr/share/icons/hicolor/scalable/apps/example.tolvar_audio.sorvia.svg
./usr/share/man/man1/sorvia-render.1.gz
./usr/share/man/man1/sorvia.1.gz
./usr/share/metainfo/example.tolvar_audio.sorvia.metainfo.xml
$guide_files")"
# Libraries the plug-ins, the program and sorvia-render link, which dpkg-shlibdeps must have found.
expected_dependencies=(libc6 libstdc++6 libfreetype6 libflac12 libvorbisenc2 libasound2)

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

echo "== lintian, pedantic"
lintian_report="$(lintian --fail-on error,warning,info,pedantic --tag-display-limit 0 --info --pedantic "$deb")" ||
    fail "lintian reports:
$lintian_report"
echo "$lintian_report"
# Debian's hardening notes are only informational, but the binaries are built to pass them.
if grep -q "hardening-" <<< "$lintian_report"; then fail "a binary lacks Debian's hardening"; fi

root="$(mktemp -d "${TMPDIR:-/tmp}/sorvia-deb.XXXXXX")"
trap 'rm -rf "$root"' EXIT
dpkg -x "$deb" "$root"
for page in sorvia sorvia-render; do
    man -l "$root/usr/share/man/man1/$page.1.gz" > /dev/null || fail "the man page of $page does not format"
done

echo "== the desktop entry and the AppStream metainfo"
desktop-file-validate "$root"/usr/share/applications/*.desktop || fail "the desktop entry is not valid"
appstreamcli validate --no-net --pedantic "$root"/usr/share/metainfo/*.metainfo.xml ||
    fail "the AppStream metainfo is not valid"

echo "== the packaged LV2 bundle as lv2_validate and lilv read it"
"$tests/lv2/validate-bundle.sh" "$root/usr/lib/lv2/Sorvia.lv2"

echo "== sorvia-render from the package"
XDG_CONFIG_HOME="$root/config" "$root/usr/bin/sorvia-render" --list-presets | grep -q "Dream Wash" ||
    fail "the packaged sorvia-render does not list the factory presets"

echo "== the packaged guide in headless Chromium"
/usr/bin/python3 "$tests/guide/test-guide.py" "$root/usr/share/doc/sorvia/guide" \
    "$root/usr/bin/sorvia-render" "$root/guide-test"

echo "== the host test against the packaged VST3 and LV2 bundles"
xvfb-run -a -s "-screen 0 1920x1080x24" "$host_tests" "$root/usr/lib/vst3/Sorvia.vst3" "$root/usr/lib/lv2/Sorvia.lv2" \
    --gtest_brief=1

echo "== the packaged standalone program through JACK"
"$tests/standalone/standalone-jack.sh" "$root/usr/bin/sorvia" "$standalone_probe"
echo "The .deb passed its checks."
