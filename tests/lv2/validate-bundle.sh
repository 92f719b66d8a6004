#!/usr/bin/env bash
# The LV2 bundle as Linux hosts' own tools read it: lv2_validate checks its Turtle against the
# installed LV2 vocabularies, and lv2ls (lilv, as Ardour, Carla and Qtractor use it) must list
# Sorvia under its fixed URI.
#
# JUCE 7.0.5 writes nine statements into every LV2 bundle that lv2_validate rejects, none of which
# hosts act on; they are listed below exactly, so that any other report (a tenth error, a warning)
# fails the test.
# Usage: validate-bundle.sh path/to/Sorvia.lv2
set -euo pipefail
bundle="$1"
uri="https://tolvar-audio.example/plugins/sorvia"

for tool in lv2_validate lv2ls; do
    command -v "$tool" > /dev/null || { echo "$tool is missing: scripts/test installs it" >&2; exit 1; }
done

# One line per report: the message, then subject, predicate and object, blank nodes as "_".
known_reports="error: Object not in range <http://lv2plug.in/ns/lv2core#ExtensionData> | $uri:UI | http://lv2plug.in/ns/lv2core#extensionData | http://lv2plug.in/ns/extensions/ui#noUserResize
error: Object not in range <http://lv2plug.in/ns/lv2core#Feature> | $uri:UI | http://lv2plug.in/ns/lv2core#optionalFeature | http://lv2plug.in/ns/ext/options#interface
error: Property <$uri:Program> has no label | _ | $uri:Program | 0
error: Subject not in domain <http://lv2plug.in/ns/lv2core#Port> | $uri:mode | http://lv2plug.in/ns/lv2core#portProperty | http://lv2plug.in/ns/lv2core#enumeration
error: Subject not in domain <http://lv2plug.in/ns/lv2core#Port> | $uri:power | http://lv2plug.in/ns/lv2core#portProperty | http://lv2plug.in/ns/lv2core#enumeration
error: Subject not in domain <http://lv2plug.in/ns/lv2core#Port> | $uri:power | http://lv2plug.in/ns/lv2core#portProperty | http://lv2plug.in/ns/lv2core#toggled
error: Subject not in domain <http://usefulinc.com/ns/doap#Project> | $uri | http://usefulinc.com/ns/doap#maintainer | _
error: Subject not in domain <http://usefulinc.com/ns/doap#Project> | $uri | http://usefulinc.com/ns/doap#release | _
error: Use of undefined property | _ | $uri:Program | 0"

output="$(lv2_validate "$bundle"/*.ttl 2>&1 || true)"
# A report is its message line and the next three non-empty lines.
reports="$(grep -v -e '^Skipping file' -e '^Found [0-9]* errors' <<< "$output" | awk '
    /^(error|warning|note):/ { if (record != "") print record; record = $0; next }
    { sub(/^[ \t]+/, ""); if ($0 == "") next
      if ($0 ~ /^b[0-9]+$/) $0 = "_"
      record = record " | " $0 }
    END { if (record != "") print record }' | LC_ALL=C sort)"
if [ "$reports" != "$known_reports" ]; then
    echo "lv2_validate reports, beyond or instead of JUCE's nine known errors:" >&2
    diff <(echo "$known_reports") <(echo "$reports") >&2 || true
    echo "-- its whole output:" >&2
    echo "$output" >&2
    exit 1
fi
echo "lv2_validate: only JUCE's nine known errors"

# lv2ls reads LV2_PATH alone: here, the bundle's folder and nothing installed.
listed="$(LV2_PATH="$(cd "$(dirname "$bundle")" && pwd)" lv2ls)"
[ "$listed" = "$uri" ] || { echo "lv2ls lists [$listed], expected [$uri]" >&2; exit 1; }
echo "lv2ls: $listed"
