#!/usr/bin/env bash
# Both manual pages format without a warning from man, have the usual sections, document
# every option that their program's --help lists, and give every exit code it names.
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
    for section in NAME SYNOPSIS DESCRIPTION OPTIONS KEYS "EXIT STATUS"; do
        grep -q "^$section" <<<"$text" || { echo "$page.1 has no $section section"; exit 1; }
    done
    for option in $("$apps_dir/$page" --help | grep -o -- '--[a-z0-9][a-z0-9-]*' | sort -u); do
        grep -q -- "$option" <<<"$text" || { echo "$page.1 does not document $option"; exit 1; }
    done
    status=$(sed -n '/^EXIT STATUS/,/^[A-Z]/p' <<<"$text")
    for code in $("$apps_dir/$page" --help | tr '\n' ' ' | grep -o 'Exit codes:[^.]*' | grep -o '[0-9]\+' | sort -u); do
        grep -qw "$code" <<<"$status" || { echo "$page.1 does not give exit code $code"; exit 1; }
    done
done
# Each page's header gives the version as --version does: vornview 2.60 (release 1.0.0),
# in the release's year.
for page in vornview memberlist; do
    version=$("$apps_dir/$page" --version)
    year=${version##*, }
    source="vornview ${version#*vornview }"
    source="${source%%,*})"
    header=$(grep '^\.TH ' "$man_dir/$page.1")
    [ "$header" = ".TH ${page^^} 1 \"${year%)}\" \"$source\" \"User Commands\"" ] ||
        { echo "$page.1's header '$header' does not give the version of '$version'"; exit 1; }
done
# A render exits with 1 for a missing file and when no file is selected.
status=$(MANWIDTH=200 man -l "$man_dir/vornview.1" 2>/dev/null | sed -n '/^EXIT STATUS/,/^[A-Z]/p')
for words in missing "no file was selected"; do
    grep -q "$words" <<<"$status" || { echo "vornview.1's EXIT STATUS does not say '$words'"; exit 1; }
done
