#!/usr/bin/env bash
# sorvia-guide must refuse to write a guide that has drifted from the product: a factory preset or
# control without its text, a text for a preset or control the plug-in lacks, a malformed texts
# line, and a template placeholder nothing fills. Each case must fail with a message naming it and
# leave no index.html behind.
#   test-guide-texts.sh <sorvia-guide> <docs/guide folder>
set -uo pipefail
guide_tool="$1" sources="$2"
work="$(mktemp -d "${TMPDIR:-/tmp}/sorvia-guide-texts.XXXXXX")"
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME="$work/config"
passed=0 failed=0

# expect_refusal <case> <expected message part> <texts file> <template file>
expect_refusal() {
    local name="$1" expected="$2" texts="$3" template="$4" out="$work/out-$RANDOM" message
    if message="$("$guide_tool" --template "$template" --texts "$texts" --out "$out" 2>&1)"; then
        echo "FAILED: $name: sorvia-guide wrote a guide"
        failed=$((failed + 1))
    elif [[ "$message" != *"$expected"* ]] || [ -e "$out/index.html" ]; then
        echo "FAILED: $name: expected a refusal naming '$expected', got: $message"
        failed=$((failed + 1))
    else
        echo "ok: $name: $message"
        passed=$((passed + 1))
    fi
}

texts="$sources/texts.txt" template="$sources/guide.html"
grep -v '^preset Slow Bloom ' "$texts" > "$work/no-preset.txt"
expect_refusal "a factory preset without its text" '"Slow Bloom"' "$work/no-preset.txt" "$template"
{ cat "$texts"; echo "preset Slow Blooms | A renamed preset."; } > "$work/extra-preset.txt"
expect_refusal "a text for a preset the plug-in lacks" '"Slow Blooms"' "$work/extra-preset.txt" "$template"
grep -v '^control depth ' "$texts" > "$work/no-control.txt"
expect_refusal "a control without its text" '"depth"' "$work/no-control.txt" "$template"
{ cat "$texts"; echo "control feedback | % | More repeats."; } > "$work/extra-control.txt"
expect_refusal "a text for a control the plug-in lacks" '"feedback"' "$work/extra-control.txt" "$template"
{ cat "$texts"; echo "preset Dream Wash"; } > "$work/malformed.txt"
expect_refusal "a malformed line" "malformed.txt:$(($(wc -l < "$texts") + 1))" "$work/malformed.txt" "$template"
sed 's|@@GALLERY@@|@@GALLERY@@ @@PRESET_MOVIES@@|' "$template" > "$work/unknown-placeholder.html"
expect_refusal "a placeholder nothing fills" "@@PRESET_MOVIES@@" "$texts" "$work/unknown-placeholder.html"

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
