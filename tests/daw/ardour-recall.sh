#!/usr/bin/env bash
# A real DAW as a musician meets it: Ardour's own VST3 scanner indexes the built bundle (an LV2
# bundle Ardour finds by itself in ~/.lv2), then Ardour, headless, makes a project with Sorvia on
# a track, plays it and saves it, and a second Ardour process opens the project and must find
# every parameter, and Sorvia's own state block, as they were saved.
# Usage: ardour-recall.sh path/to/Sorvia.vst3|path/to/Sorvia.lv2 path/to/ardour-session.lua
set -euo pipefail
bundle="$1"
script="$2"
ardour_libraries=/usr/lib/ardour7 # Debian's Ardour 7

for tool in ardour7-lua jackd jack_wait; do
    command -v "$tool" > /dev/null || { echo "$tool is missing: scripts/test installs it" >&2; exit 1; }
done

work="$(mktemp -d "${TMPDIR:-/tmp}/sorvia-ardour.XXXXXX")"
jack_pid=""
stop_jack() {
    [ -n "$jack_pid" ] && kill "$jack_pid" 2> /dev/null && wait "$jack_pid" 2> /dev/null
    jack_pid=""
}
trap 'stop_jack; rm -rf "$work"' EXIT

# Ardour, its plug-in cache and Sorvia's presets all stay inside the work folder.
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_CACHE_HOME="$work/home/.cache"
export SORVIA_SESSION="$work/project"
case "$bundle" in
*.lv2) export SORVIA_FORMAT=LV2 plugin_folder="$HOME/.lv2" ;;
*) export SORVIA_FORMAT=VST3 plugin_folder="$HOME/.vst3" ;;
esac
mkdir -p "$plugin_folder"
cp -R "$bundle" "$plugin_folder/"

# Each step gets a fresh audio server: Ardour may take the server down as it leaves. The dummy
# JACK server itself fails now and then under Ardour 7.3 (about one run in ten here, with or
# without Sorvia: it dies, "JACK HALTED", or stops answering, and Ardour logs "[ERROR]: JACK:"
# and may crash for want of its ports); only such a step is tried again, twice at most. Any other
# failure fails at once.
attempt_step() {
    local step="$1" marker="$2" log="$work/$1.log"
    [ "$step" != save ] || rm -rf "$SORVIA_SESSION"
    # A private audio server on a dummy sound card, under a name no earlier server used.
    export JACK_DEFAULT_SERVER="sorvia-ardour-$$-$step-$RANDOM"
    jackd --no-realtime -d dummy -r 48000 -p 512 > "$work/jack-$step.log" 2>&1 &
    jack_pid=$!
    jack_wait -w -t 10 > /dev/null 2>&1
    SORVIA_STEP="$step" timeout 180 ardour7-lua "$script" > "$log" 2>&1 || true
    stop_jack
    grep -v -E "MIDI buffer|Reasonable Synth|pool trash|direct dispatch" "$log" | tail -n 12
    # Not anchored: Ardour's own warnings on stderr can share the marker's line.
    grep -q -F "$marker" "$log" && return 0
    grep -q -E "JACK HALTED|\[ERROR\]: JACK:" "$log" && return 2
    return 1
}
run_step() {
    local attempt result
    for attempt in 1 2 3; do
        result=0
        attempt_step "$@" || result=$?
        [ $result -eq 2 ] || break
        echo "the dummy JACK server failed under Ardour (attempt $attempt)"
    done
    [ $result -eq 0 ] || { echo "Ardour's $1 step failed" >&2; exit 1; }
}

# Ardour's first start sets up its configuration and plug-in index; then its own scanner indexes
# the VST3 bundle, as Ardour's plug-in manager does when a musician asks it to look for new plug-ins.
echo "== Ardour's first start"
run_step first-start "SORVIA STARTED"
if [ "$SORVIA_FORMAT" = VST3 ]; then
    echo "== Ardour's VST3 scanner"
    LD_LIBRARY_PATH="$ardour_libraries" "$ardour_libraries/ardour-vst3-scanner" -f -q "$HOME/.vst3/Sorvia.vst3"
fi

echo "== a project with Sorvia's $SORVIA_FORMAT, played and saved"
run_step save "SORVIA SAVED"
echo "== the project opened again in a fresh Ardour"
run_step check "SORVIA RECALLED"
# Sorvia's own state block, as Ardour keeps it in the project, must come back byte for byte: a
# VST3's inside the project file, an LV2's in the state folder the project file names.
chunk_of() {
    local processor
    processor="$(sed -n '/<Processor [^>]*name="Sorvia"/,/<\/Processor>/p' "$1")"
    if [ "$SORVIA_FORMAT" = VST3 ]; then
        grep -o '<chunk>[^<]*' <<< "$processor"
    else
        local id state_dir
        id="$(grep -o -m1 '<Processor id="[0-9]*"' <<< "$processor" | grep -o '[0-9]*')"
        state_dir="$(grep -o -m1 'state-dir="[^"]*"' <<< "$processor" | cut -d'"' -f2)"
        grep -o 'StateString> "[^"]*' "$SORVIA_SESSION/plugins/$id/$state_dir/state.ttl"
    fi
}
saved_chunk="$(chunk_of "$SORVIA_SESSION/recall.ardour")"
[ -n "$saved_chunk" ] || { echo "the project holds no state block for Sorvia" >&2; exit 1; }
[ "$saved_chunk" == "$(chunk_of "$SORVIA_SESSION/reopened.ardour")" ] ||
    { echo "Sorvia's state changed between saving and reopening the project" >&2; exit 1; }
echo "Ardour found, played, saved and recalled Sorvia, its state block unchanged."
