#!/usr/bin/env bash
# Installs the Windows installer silently under Wine, in a fresh prefix, as a user would on
# Windows: the bundle must land in the 64-bit Common Files VST3 folder with an entry under
# "Apps & features", and the musician's guide beside the uninstaller with a Start-menu link to it;
# the Windows test host must load the bundle from there and render as the Linux build does; a
# silent uninstall must remove the bundle, the guide, its link and the entry and keep the user's
# presets.
#   test-windows-installer.sh <setup.exe> <SorviaBundleTests.exe> <Linux render> <version>
set -euo pipefail
setup="$1" host_tests="$2" linux_render="$3" version="$4"

wine="${SORVIA_WINE:-/usr/lib/wine/wine64}"
wineserver="$(dirname "$wine")/wineserver"
work="$(mktemp -d "${TMPDIR:-/tmp}/sorvia-installer.XXXXXX")"
export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEARCH=win64
# No dialogs about Mono or Gecko while the prefix is created.
export WINEDLLOVERRIDES="mscoree,mshtml="
cleanup() {
    "$wineserver" -k 2> /dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Sorvia'
bundle_path='C:\Program Files\Common Files\VST3\Sorvia.vst3'
guide_path='C:\Program Files\Tolvar Audio\Sorvia\Guide\index.html'

fail() {
    echo "FAILED: $*" >&2
    exit 1
}
# Runs a program in the prefix and waits until every process it started has ended.
run_in_wine() {
    "$wine" "$@"
    "$wineserver" -w
}
unix_path() { "$wine" winepath -u "$1" 2> /dev/null | tr -d '\r'; }
windows_path() { "$wine" winepath -w "$1" 2> /dev/null | tr -d '\r'; }
# One value of the uninstall entry, or nothing when the entry or value is missing.
entry_value() {
    "$wine" reg query "$uninstall_key" /v "$1" 2> /dev/null | tr -d '\r' |
        sed -n "s/^ *$1 *REG_[A-Z_]* *//p"
}

echo "== silent install: $(basename "$setup") /S"
run_in_wine "$setup" /S
bundle="$(unix_path "$bundle_path")"
[ -f "$bundle/Contents/x86_64-win/Sorvia.vst3" ] || fail "no Sorvia.vst3 in $bundle_path"
for expected in "DisplayName=Sorvia" "Publisher=Tolvar Audio" "DisplayVersion=$version"; do
    actual="$(entry_value "${expected%%=*}")"
    [ "$actual" = "${expected#*=}" ] || fail "Apps & features shows ${expected%%=*} '$actual', expected '${expected#*=}'"
done
uninstaller_path="$(entry_value QuietUninstallString | sed -n 's/^"\(.*\)" \/S$/\1/p')"
[ -n "$uninstaller_path" ] || fail "the entry has no quiet uninstall command"
echo "installed in $bundle_path; Apps & features: Sorvia $version by Tolvar Audio"
guide="$(unix_path "$guide_path")"
if [ ! -s "$guide" ] || [ ! -d "$(dirname "$guide")/media" ]; then fail "no guide with its media in $guide_path"; fi
guide_link="$(find "$WINEPREFIX/drive_c" -path '*/Start Menu/Programs/Sorvia/Sorvia Guide.lnk')"
[ -n "$guide_link" ] || fail "no Start-menu link Sorvia\Sorvia Guide"
# A shell link keeps its target's path, in UTF-16 or in the ANSI code page: without the zero bytes
# either reads as text.
tr -d '\000' < "$guide_link" | grep -aq 'Guide\\index\.html' || fail "the Start-menu link does not open the guide"
echo "the guide in $guide_path, linked from the Start menu"

echo "== the Windows test host against the installed bundle"
render="$work/installed.f32"
run_in_wine "$host_tests" "$bundle_path" "--render=$(windows_path "$render")" \
    "--reference=$(windows_path "$linux_render")" --gtest_brief=1

echo "== a preset saved meanwhile, then a silent uninstall"
appdata="$(unix_path "$("$wine" cmd /c echo '%APPDATA%' 2> /dev/null | tr -d '\r')")"
preset="$appdata/TolvarAudio/Sorvia/version_$version/Presets/Kept.xml"
mkdir -p "$(dirname "$preset")"
echo '<PARAMETERS><PARAM id="mix" value="42.0"/></PARAMETERS>' > "$preset"
cp "$preset" "$work/kept.xml"
uninstaller="$(unix_path "$uninstaller_path")"
run_in_wine "$uninstaller" /S
[ ! -e "$bundle" ] || fail "the bundle is still in $bundle_path"
[ ! -e "$uninstaller" ] || fail "the uninstaller is still there"
[ ! -e "$(dirname "$guide")" ] || fail "the guide is still in $guide_path"
[ ! -e "$guide_link" ] || fail "the guide's Start-menu link is still there"
"$wine" reg query "$uninstall_key" > /dev/null 2>&1 && fail "the Apps & features entry is still there"
cmp -s "$preset" "$work/kept.xml" || fail "the user's preset in %APPDATA% did not survive the uninstall"
echo "The Windows installer passed its checks."
