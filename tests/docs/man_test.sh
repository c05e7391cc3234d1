#!/usr/bin/env bash
# Both manual pages format without a warning from man, have the usual sections, and
# document every option that their program's --help lists.
set -euo pipefail
man_dir=$1
apps_dir=$2
for page in vornview memberlist; do
    file=$man_dir/$page.1
    [ -f "$file" ] || { echo "missing $file"; exit 1; }
    warnings=$(MANWIDTH=80 man --warnings -l "$file" 2>&1 >/dev/null)
    if [ -n "$warnings" ]; then
        echo "$page.1: $warnings"
        exit 1
    fi
    text=$(MANWIDTH=200 man -l "$file" 2>/dev/null)
    for section in NAME SYNOPSIS DESCRIPTION OPTIONS KEYS; do
        grep -q "^$section" <<<"$text" || { echo "$page.1 has no $section section"; exit 1; }
    done
    for option in $("$apps_dir/$page" --help | grep -o -- '--[a-z0-9][a-z0-9-]*' | sort -u); do
        grep -q -- "$option" <<<"$text" || { echo "$page.1 does not document $option"; exit 1; }
    done
done
