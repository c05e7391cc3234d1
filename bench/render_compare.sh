#!/usr/bin/env bash
# Times `vornview --render` against `ansilove -b 9` on the same files, side by side: every
# file of the ANSI corpus and a synthetic 1,000-line file. Prints the wall time of each
# (best of RUNS, default 5, the two taking turns), the height of both pictures, the median
# ratio ours/theirs, the worst ratio among files whose two pictures have the same height
# (the same work) and the peak resident memory of both.
# Usage: bench/render_compare.sh [BUILD_DIR] [CORPUS_DIR]   (run from the project folder)
# Installs Debian's ansilove when it is missing; meant for `make bench`, never for CI.
# Without the corpus folder it says so and exits 0.
set -u
BUILD_DIR=${1:-build/release}
CORPUS_DIR=${2:-../shared/corpus/ansi}
RUNS=${RUNS:-5}
VORNVIEW=$BUILD_DIR/apps/vornview

if [ ! -x "$VORNVIEW" ]; then echo "render_compare: no $VORNVIEW (build it first)" >&2; exit 1; fi
# Without the corpus there is nothing to compare: a note, and make bench goes on.
if [ ! -d "$CORPUS_DIR" ]; then echo "render_compare: skipped: no corpus folder $CORPUS_DIR"; exit 0; fi
if ! command -v ansilove >/dev/null; then
    if [ "$(id -u)" = 0 ]; then SUDO=; else SUDO=sudo; fi
    { $SUDO apt-get install -y ansilove || { $SUDO apt-get update && $SUDO apt-get install -y ansilove; }; } >/dev/null ||
        { echo "render_compare: cannot install ansilove (Debian package ansilove)" >&2; exit 1; }
fi
if [ ! -x /usr/bin/time ]; then echo "render_compare: needs /usr/bin/time (Debian package time)" >&2; exit 1; fi

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

# The synthetic file: 1,000 lines of 80 cells in changing colours, CR LF line ends.
SYNTH=$WORK/SYNTH1K.ANS
awk 'BEGIN { for (i = 0; i < 1000; i++) {
    line = "";
    for (j = 0; j < 8; j++) line = line sprintf("\033[%d;%dm%s", 30 + (i + j) % 8, 40 + (i * 3 + j) % 8, "#=-.:+*%@$");
    printf "%s\033[0m\r\n", line } }' > "$SYNTH"

# Wall time of one run in microseconds (bash's microsecond clock).
run_us() {
    local start end
    start=${EPOCHREALTIME/./}
    "$@" >/dev/null 2>&1
    end=${EPOCHREALTIME/./}
    echo $((end - start))
}

# RUNS turns of the two programs, one right after the other, so that a busy machine slows
# both alike: "OURS THEIRS RATIO", the best wall time of each in milliseconds and the
# median of the turns' ratios.
best_pair_ms() {
    local file=$1 ours theirs
    for _ in $(seq "$RUNS"); do
        ours=$(run_us "$VORNVIEW" --render "$file" -o "$WORK/ours.png")
        theirs=$(run_us ansilove -b 9 "$file" -o "$WORK/theirs.png")
        awk -v a="$ours" -v b="$theirs" 'BEGIN { printf "%.6f %d %d\n", (b > 0 ? a / b : 0), a, b }'
    done | sort -n | awk '{ r[NR] = $1; if (NR == 1 || $2 < bo) bo = $2; if (NR == 1 || $3 < bt) bt = $3 }
        END { m = (NR % 2 ? r[(NR + 1) / 2] : (r[NR / 2] + r[NR / 2 + 1]) / 2);
              printf "%.2f %.2f %.3f", bo / 1000, bt / 1000, m }'
}

# The height of a PNG: bytes 20-23, big-endian, of its IHDR chunk.
png_height() { od -An -tu1 -j20 -N4 "$1" 2>/dev/null | awk '{ print $1 * 16777216 + $2 * 65536 + $3 * 256 + $4 }'; }

peak_kb() { /usr/bin/time -v "$@" 2>&1 >/dev/null | awk -F': ' '/Maximum resident set size/ { print $2 }'; }

printf '%-14s %10s %10s %7s %7s %7s %9s %9s\n' file "ours ms" "ansilove" ratio "ours h" "their h" "ours KB" "theirs KB"
RATIOS=$WORK/ratios
SAME=$WORK/same-height
OURS_PEAK=0
THEIRS_PEAK=0
for f in "$CORPUS_DIR"/* "$SYNTH"; do
    [ -f "$f" ] || continue
    name=$(basename "$f")
    read -r ours theirs ratio <<< "$(best_pair_ms "$f")"
    ours_kb=$(peak_kb "$VORNVIEW" --render "$f" -o "$WORK/ours.png")
    theirs_kb=$(peak_kb ansilove -b 9 "$f" -o "$WORK/theirs.png")
    ours_h=$(png_height "$WORK/ours.png")
    theirs_h=$(png_height "$WORK/theirs.png")
    echo "$ratio" >> "$RATIOS"
    [ -n "$ours_h" ] && [ "$ours_h" = "$theirs_h" ] && echo "$ratio $name" >> "$SAME"
    [ "${ours_kb:-0}" -gt "$OURS_PEAK" ] && OURS_PEAK=$ours_kb
    [ "${theirs_kb:-0}" -gt "$THEIRS_PEAK" ] && THEIRS_PEAK=$theirs_kb
    printf '%-14s %10s %10s %7s %7s %7s %9s %9s\n' "$name" "$ours" "$theirs" "$ratio" "${ours_h:--}" "${theirs_h:--}" \
        "$ours_kb" "$theirs_kb"
    rm -f "$WORK/ours.png" "$WORK/theirs.png"
done
median=$(sort -n "$RATIOS" | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else printf "%.3f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }')
echo "files: $(wc -l < "$RATIOS"), median ratio ours/ansilove: $median (target <= 0.25)"
if [ -s "$SAME" ]; then
    worst=$(sort -n "$SAME" | tail -n 1)
    echo "same-height pictures: $(wc -l < "$SAME"), worst ratio: ${worst% *} (${worst#* }) (target <= 0.5)"
fi
echo "peak resident memory: ours $OURS_PEAK KB, ansilove $THEIRS_PEAK KB"
