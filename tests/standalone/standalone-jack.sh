#!/usr/bin/env bash
# The standalone Sorvia program, started as a user starts it, on a private X server and a private
# JACK server with a dummy sound card:
#   1. with JACK chosen in its settings (JUCE lists ALSA first, so the test chooses JACK as a user
#      does in the audio settings), it must open its window titled "Sorvia", register its JACK
#      ports, and turn a sine played into them into the chorus (finite, bounded, not the input);
#      SIGINT must end it with exit status 0 and leave its settings written;
#   2. started again, it must find JACK by itself from those settings, and closing its window
#      must end it cleanly and save the plug-in's state there too.
# Usage: standalone-jack.sh path/to/Sorvia path/to/SorviaStandaloneProbe
set -euo pipefail
program="$1"
probe="$2"

for tool in jackd jack_wait jack_lsp Xvfb; do
    command -v "$tool" > /dev/null || { echo "$tool is missing: scripts/test installs it" >&2; exit 1; }
done

work="$(mktemp -d "${TMPDIR:-/tmp}/sorvia-standalone.XXXXXX")"
jack_pid="" x_pid="" sorvia_pid=""
stop() {
    local pid
    for pid in "$sorvia_pid" "$jack_pid" "$x_pid"; do
        if [ -n "$pid" ]; then
            kill "$pid" 2> /dev/null || true
            wait "$pid" 2> /dev/null || true
        fi
    done
}
trap 'stop; rm -rf "$work"' EXIT
fail() {
    echo "FAILED: $*" >&2
    for log in "$work"/*.log; do echo "-- $(basename "$log"):"; tail -n 20 "$log"; done >&2
    exit 1
}

# The program keeps its settings in ~/.config/Sorvia.settings and its presets under
# $XDG_CONFIG_HOME: both inside the work folder.
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config"
settings="$HOME/.config/Sorvia.settings"
mkdir -p "$HOME/.config"

# A private X server on the first free display (kept from resetting, so the window-manager atoms
# made for JUCE stay), and a private JACK server.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3> "$work/display" > "$work/xvfb.log" 2>&1 &
x_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(cat "$work/display")"
"$probe" prepare-display || fail "the X server cannot be prepared"
export JACK_DEFAULT_SERVER="sorvia-standalone-$$-$RANDOM"
jackd --no-realtime -d dummy -r 48000 -p 512 > "$work/jack.log" 2>&1 &
jack_pid=$!
jack_wait -w -t 10 > /dev/null 2>&1 || fail "the dummy JACK server did not start"

# Starts the program and waits for its JACK ports and its window.
start_sorvia() {
    local run="$1"
    "$program" > "$work/sorvia-$run.log" 2>&1 &
    sorvia_pid=$!
    local ready=""
    for _ in $(seq 200); do
        kill -0 "$sorvia_pid" 2> /dev/null || fail "Sorvia ended at start ($run)"
        if jack_lsp 2> /dev/null | grep -q "^Sorvia:out_2$" && xwininfo -root -tree | grep -q '"Sorvia"'; then
            ready=yes
            break
        fi
        sleep 0.1
    done
    [ -n "$ready" ] || fail "Sorvia showed no window titled \"Sorvia\" with JACK ports within 20 s ($run)"
    echo "Sorvia is up with its window and JACK ports $(jack_lsp | grep '^Sorvia:' | xargs) ($run)"
}

# Ends the program with a signal or by its window and expects a clean exit.
stop_sorvia() {
    local how="$1" status=0
    if [ "$how" = SIGINT ]; then
        kill -INT "$sorvia_pid"
    else
        "$probe" close Sorvia || fail "the window could not be asked to close"
    fi
    for _ in $(seq 100); do kill -0 "$sorvia_pid" 2> /dev/null || break; sleep 0.1; done
    kill -0 "$sorvia_pid" 2> /dev/null && fail "Sorvia did not end within 10 s of $how"
    wait "$sorvia_pid" || status=$?
    sorvia_pid=""
    [ $status -eq 0 ] || fail "Sorvia ended with status $status after $how"
    echo "Sorvia ended cleanly after $how"
}

# The audio settings a user makes once: JACK, the dummy card's ports, input not muted.
cat > "$settings" << 'SETTINGS'
<?xml version="1.0" encoding="UTF-8"?>
<PROPERTIES>
  <VALUE name="audioSetup">
    <DEVICESETUP deviceType="JACK" audioOutputDeviceName="system" audioInputDeviceName="system"
                 audioDeviceRate="48000.0" audioDeviceBufferSize="512"/>
  </VALUE>
  <VALUE name="shouldMuteInput" val="0"/>
</PROPERTIES>
SETTINGS

echo "== first run: JACK as set, a sine through the chorus, SIGINT"
start_sorvia first
"$probe" audio Sorvia || fail "Sorvia's JACK output does not carry the chorus"
stop_sorvia SIGINT
grep -q 'deviceType="JACK"' "$settings" || fail "the settings do not keep the JACK device"
grep -q 'name="windowX"' "$settings" || fail "the settings were not written at the end"

echo "== second run: the device from the settings, the window closed"
start_sorvia second
stop_sorvia "the window's close"
grep -q 'name="filterState"' "$settings" || fail "the plug-in's state was not saved"
echo "The standalone Sorvia played through JACK and kept its device and state."
