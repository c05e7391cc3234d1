#!/usr/bin/env bash
# Every command of the README (each line of its ```sh blocks) runs as written, in order,
# in a temporary folder holding copies of demo/ and docs/, with this build's programs
# first on PATH. Left out: the make lines, which build or install the whole project
# (make test would run this test again; the install test covers make install's rules).
# Window commands run with SDL's dummy video driver, and one that still runs after a few
# seconds has started fine.
set -uo pipefail
source_dir=$1
apps_dir=$(cd "$2" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$source_dir/demo" "$source_dir/docs" "$work/"
export PATH="$apps_dir:$PATH" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy MANPAGER=cat MANWIDTH=80

commands=$(awk '/^```sh$/ { inside = 1; next } /^```/ { inside = 0 } inside' "$source_dir/README.md")
failed=0
count=0
while IFS= read -r line; do
    [ -z "$line" ] && continue
    case $line in make\ *) continue ;; esac
    count=$((count + 1))
    words=" $line "
    window=1
    for option in --headless --render --help --version "man " printf; do
        case $words in *"$option"*) window=0 ;; esac
    done
    if [ $window = 1 ]; then
        (cd "$work" && timeout 5 bash -c "$line") >"$work/out.log" 2>&1
        status=$?
        [ $status = 124 ] && status=0
    else
        (cd "$work" && timeout 300 bash -c "$line") >"$work/out.log" 2>&1
        status=$?
    fi
    if [ $status != 0 ]; then
        echo "FAILED ($status): $line"
        sed 's/^/    /' "$work/out.log" | head -20
        failed=$((failed + 1))
    fi
done <<<"$commands"
echo "$count commands run, $failed failed"
[ $count -gt 10 ] && [ $failed = 0 ]
