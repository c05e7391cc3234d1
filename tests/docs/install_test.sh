#!/usr/bin/env bash
# make install's rules: a staged install (DESTDIR) of this build holds the programs, the
# manual pages, the demo pack (exactly its own files, even with others left in its folder),
# the desktop entry and the icon; the installed
# vornview names the demo pack when started where there is no art, runs headless on the
# installed pack, and the uninstall leaves no file behind.
set -euo pipefail
source_dir=$1
build_dir=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
stage=$work/stage
prefix=$(sed -n 's/^CMAKE_INSTALL_PREFIX:PATH=//p' "$build_dir/CMakeCache.txt")
root=$stage$prefix
fail() { echo "FAIL: $*"; exit 1; }

DESTDIR=$stage cmake --install "$build_dir" >"$work/install.log"

for file in bin/vornview bin/vornview-window bin/memberlist share/man/man1/vornview.1 \
            share/man/man1/memberlist.1 share/applications/vornview.desktop \
            share/icons/hicolor/128x128/apps/vornview.png; do
    [ -f "$root/$file" ] || fail "$file was not installed"
done
# The pack is the files its generator lists, as demo/ has them, and the list names every
# file git keeps in demo/.
pack_list=$source_dir/tools/demo_pack_files.txt
expected=$(grep -v '^#' "$pack_list" | sort)
files_in() { (cd "$1" && find . -type f | sed 's|^\./||' | sort); }
[ "$(files_in "$root/share/vornview/demo")" = "$expected" ] ||
    fail "the installed demo pack is not the listed files: $(files_in "$root/share/vornview/demo" | tr '\n' ' ')"
for file in $expected; do
    cmp -s "$source_dir/demo/$file" "$root/share/vornview/demo/$file" || fail "the installed $file differs from demo/'s"
done
if git -C "$source_dir" rev-parse --git-dir >/dev/null 2>&1; then
    tracked=$(git -C "$source_dir" ls-files demo | sed 's|^demo/||' | sort)
    [ "$tracked" = "$expected" ] || fail "tools/demo_pack_files.txt does not list what git keeps in demo/"
fi
# Screenshots, recordings and other files left in the pack's folder are not installed.
mkdir "$work/tree"
cp -r "$source_dir/demo" "$work/tree/demo"
touch "$work/tree/demo/VVSHOT00.PNG" "$work/tree/demo/VVREC00.GIF" "$work/tree/demo/ANSI/MINE.ANS"
cat >"$work/tree/CMakeLists.txt" <<EOF
cmake_minimum_required(VERSION 3.20)
project(pack NONE)
include($source_dir/cmake/DemoPack.cmake)
vv_install_demo_pack(\${PROJECT_SOURCE_DIR}/demo $pack_list share/demo)
EOF
cmake -S "$work/tree" -B "$work/tree/build" -G Ninja >"$work/tree.log" 2>&1 || fail "$(cat "$work/tree.log")"
cmake --install "$work/tree/build" --prefix "$work/pack" >>"$work/tree.log" 2>&1 || fail "$(cat "$work/tree.log")"
[ "$(files_in "$work/pack/share/demo")" = "$expected" ] ||
    fail "files left in demo/ were installed: $(files_in "$work/pack/share/demo" | tr '\n' ' ')"
# The icon is a 128 x 128 PNG: signature, then the IHDR width and height.
[ "$(od -An -tx1 -N24 "$root/share/icons/hicolor/128x128/apps/vornview.png" | tr -d ' \n')" = \
  "89504e470d0a1a0a0000000d4948445200000080""00000080" ] || fail "the icon is not a 128 x 128 PNG"
grep -qx "Exec=$prefix/bin/vornview --drive C=$prefix/share/vornview/demo" "$root/share/applications/vornview.desktop" ||
    fail "the desktop entry does not start vornview on the demo pack"
grep -q "$prefix/share/vornview/demo" "$root/share/man/man1/vornview.1" || fail "vornview.1 does not name the demo pack"
# The desktop entry gives the programs' version and this build's release as --version does.
version=$("$root/bin/vornview" --version)
program_version=${version#vornview }
program_version=${program_version%% *}
release=${version#*release }
release=${release%%,*}
grep -qx "X-Vornview-Version=$program_version" "$root/share/applications/vornview.desktop" &&
    grep -qx "X-Vornview-Release=$release" "$root/share/applications/vornview.desktop" ||
    fail "the desktop entry does not give the version of '$version'"

# Started in a folder without art, vornview names the pack (the installed one, or the
# one beside the staged program) and still runs the script.
mkdir "$work/empty"
printf 'wait 500ms\ntext list.txt\n' >"$work/list.txt"
(cd "$work/empty" && "$root/bin/vornview" --headless --script "$work/list.txt" 2>"$work/hint.txt")
grep -q "^vornview: no art in this folder; the demo pack is in .*/share/vornview/demo$" "$work/hint.txt" ||
    fail "no hint at the demo pack: $(cat "$work/hint.txt")"
[ "$(wc -l <"$work/hint.txt")" -eq 1 ] || fail "more than one line on standard error"
grep -q "Path: C:" "$work/empty/list.txt" || fail "vornview did not start after the hint"

# On the installed pack: the list shows its folders and pictures, and no hint.
mkdir "$work/out"
(cd "$work/out" && "$root/bin/vornview" --headless --script "$work/list.txt" \
    --drive "C=$root/share/vornview/demo" 2>"$work/hint.txt")
[ ! -s "$work/hint.txt" ] || fail "hint printed beside the art: $(cat "$work/hint.txt")"
for entry in "\[ANSI\]" "\[BIN\]" "\[RIP\]" "WELCOME.ANS.*Welcome to the demo pack"; do
    grep -q "$entry" "$work/out/list.txt" || fail "the installed list lacks $entry"
done

DESTDIR=$stage cmake -DMANIFEST="$build_dir/install_manifest.txt" -P "$source_dir/cmake/Uninstall.cmake" >"$work/uninstall.log"
left=$(find "$stage" -type f -o -type l)
[ -z "$left" ] || fail "left after uninstall: $left"
[ ! -e "$root/share/vornview" ] || fail "the demo pack's folders are left after uninstall"
[ ! -e "$build_dir/install_manifest.txt" ] || fail "the manifest is left after uninstall"
echo "installed and uninstalled $(grep -c . "$work/install.log") entries"
