#!/usr/bin/env bash
# Every command of the README (each line of its ```sh blocks) runs as written, in order,
# in a temporary folder holding copies of demo/ and docs/, with this build's programs
# first on PATH; and every picture the README shows is what docs/make_pictures.sh makes
# with these programs (byte for byte; the web page's screen by its pixels, see
# docs/web_page.py). Left out: the make lines, which build or install the whole project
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
    for option in --headless --render --info --help --version "man " printf; do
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

"$source_dir/docs/make_pictures.sh" "$apps_dir" "$work/pictures" >"$work/out.log" 2>&1 ||
    { echo "FAILED: docs/make_pictures.sh"; sed 's/^/    /' "$work/out.log"; failed=$((failed + 1)); }
pictures=$(grep -o '](docs/[^)]*\.\(png\|gif\))' "$source_dir/README.md" | sed 's/^](docs\///; s/)$//' | sort -u)
for picture in $pictures; do
    if [ "$picture" = web-page.png ]; then
        python3 "$source_dir/docs/web_page.py" check --picture "$source_dir/docs/web-page.png" \
            --vornview "$apps_dir/vornview" --demo "$source_dir/demo" >"$work/out.log" 2>&1 ||
            { echo "FAILED:"; sed 's/^/    /' "$work/out.log"; failed=$((failed + 1)); }
    elif ! cmp -s "$work/pictures/$picture" "$source_dir/docs/$picture"; then
        echo "FAILED: docs/$picture is not what docs/make_pictures.sh makes now (make docs makes them again)"
        failed=$((failed + 1))
    fi
done
echo "$(wc -w <<<"$pictures") pictures checked"
[ $count -gt 10 ] && [ $failed = 0 ]
