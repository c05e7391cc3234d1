#!/usr/bin/env bash
# Makes the README's pictures with the programs of a build, into OUT_DIR (default docs/):
# list.png and view-*.png (docs/screens.txt), idle-sprites.gif (docs/sprites.txt) and
# render-skyline.png (the README's render command), each from a copy of demo/; with
# --web WEB_DIR also web-page.png (docs/web_page.py: headless Chromium on that web build).
#
#   docs/make_pictures.sh APPS_DIR [OUT_DIR] [--web WEB_DIR]      (make docs runs it)
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
apps_dir=$(cd "$1" && pwd)
shift
out_dir=$source_dir/docs
web_dir=
while [ $# -gt 0 ]; do
    case $1 in
        --web) web_dir=$(cd "$2" && pwd); shift 2 ;;
        *) out_dir=$1; shift ;;
    esac
done
mkdir -p "$out_dir"
out_dir=$(cd "$out_dir" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$source_dir/demo" "$work/demo"
mkdir "$work/docs"
cd "$work"
"$apps_dir/vornview" --headless --script "$source_dir/docs/screens.txt" --drive C=demo
"$apps_dir/vornview" --headless --script "$source_dir/docs/sprites.txt" --drive C=demo
"$apps_dir/vornview" --render demo/SKYLINE.ANS -o docs/render-skyline.png
if [ -n "$web_dir" ]; then
    python3 "$source_dir/docs/web_page.py" shoot --web-dir "$web_dir" --demo "$source_dir/demo" \
        --out docs/web-page.png
fi
cp docs/* "$out_dir/"
echo "made $(ls docs | wc -l) pictures in $out_dir"
