#!/usr/bin/env bash
# Writes CHANGELOG.md as a Debian changelog (the format dpkg and lintian read), compressed as
# Debian wants it. Each "## VERSION - YYYY-MM-DD" section becomes an entry; its lines become the
# entry's items. Fails, writing nothing, when the newest entry is not the version being packaged.
#   debian-changelog.sh CHANGELOG.md VERSION "Maintainer <address>" changelog.gz
set -euo pipefail
changelog="$1" version="$2" maintainer="$3" output="$4"

newest="$(sed -n 's/^## \([^ ]*\) - .*/\1/p' "$changelog" | head -n 1)"
if [ "$newest" != "$version" ]; then
    echo "$changelog: the newest entry is '$newest', the version is '$version'" >&2
    exit 1
fi

close_entry() {
    [ -n "$date" ] && printf '\n -- %s  %s\n\n' "$maintainer" "$(LC_ALL=C date -u -R -d "$date 00:00:00")"
    return 0
}

convert() {
    date=""
    while IFS= read -r line; do
        if [[ "$line" =~ ^##\ ([^ ]+)\ -\ ([0-9-]+) ]]; then
            close_entry
            date="${BASH_REMATCH[2]}"
            printf 'sorvia (%s) stable; urgency=medium\n\n' "${BASH_REMATCH[1]}"
        elif [ -z "$date" ] || [ -z "$line" ]; then
            continue
        elif [[ "$line" =~ ^-\ (.*) ]]; then
            printf '  * %s\n' "${BASH_REMATCH[1]}"
        elif [[ "$line" =~ ^\ +(.*) ]]; then
            printf '    %s\n' "${BASH_REMATCH[1]}"
        else
            printf '  * %s\n' "$line"
        fi
    done < "$changelog"
    close_entry
}

convert | gzip -9n > "$output.partial"
mv "$output.partial" "$output"
