#!/usr/bin/env bash
# Times `vornview --render` against `ansilove -b 9` on the same files, side by side: every
# file of the ANSI corpus and a synthetic 1,000-line file, then every file of the other
# formats both programs read (XBin, ArtWorx, iCE Draw, PCBoard, TundraDraw, BIN). Prints the
# wall time of each (best of RUNS, default 5, the two taking turns, each timed run after an
# untimed one of the same program), the height of both pictures, the size of both PNGs,
# the median ratios ours/theirs of time and of PNG size, the worst time ratio among files
# whose two pictures have the same height (the same work), the peak resident memory of
# both, and a summary per format.
# Usage: bench/render_compare.sh [BUILD_DIR] [CORPUS_DIR]   (run from the project folder)
# CORPUS_DIR is the corpus (with ansi/, xbin/, other/, bin/) or its ansi/ folder alone.
# Installs Debian's ansilove when it is missing; meant for `make bench`, never for CI.
# Without the corpus folder it says so and exits 0.
set -u
BUILD_DIR=${1:-build/release}
CORPUS_DIR=${2:-../shared/corpus}
RUNS=${RUNS:-5}
VORNVIEW=$BUILD_DIR/apps/vornview

if [ ! -x "$VORNVIEW" ]; then echo "render_compare: no $VORNVIEW (build it first)" >&2; exit 1; fi
# Without the corpus there is nothing to compare: a note, and make bench goes on.
if [ ! -d "$CORPUS_DIR" ]; then echo "render_compare: skipped: no corpus folder $CORPUS_DIR"; exit 0; fi
# The corpus root holds one folder per format; given the ANSI folder, its siblings are the others.
if [ -d "$CORPUS_DIR/ansi" ]; then ANSI_DIR=$CORPUS_DIR/ansi; else ANSI_DIR=$CORPUS_DIR; CORPUS_DIR=$(dirname "$CORPUS_DIR"); fi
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
# median of the turns' ratios. Each timed run comes right after an untimed run of the same
# program, as in a batch over a pack: timed right after the other program, a run also pays
# for what that one leaves behind (ansilove's 68 MB given back, its cache footprint), which
# slowed ours by 7-16 % on most files and ansilove not at all.
# Further arguments go to ansilove (a BIN file's width).
best_pair_ms() {
    local file=$1 ours theirs
    shift
    for _ in $(seq "$RUNS"); do
        # shellcheck disable=SC2086  # OURS_FLAGS is a list of words
        run_us "$VORNVIEW" --render "$file" -o "$WORK/ours.png" $OURS_FLAGS >/dev/null
        # shellcheck disable=SC2086
        ours=$(run_us "$VORNVIEW" --render "$file" -o "$WORK/ours.png" $OURS_FLAGS)
        run_us ansilove -b 9 "$@" "$file" -o "$WORK/theirs.png" >/dev/null
        theirs=$(run_us ansilove -b 9 "$@" "$file" -o "$WORK/theirs.png")
        awk -v a="$ours" -v b="$theirs" 'BEGIN { printf "%.6f %d %d\n", (b > 0 ? a / b : 0), a, b }'
    done | sort -n | awk '{ r[NR] = $1; if (NR == 1 || $2 < bo) bo = $2; if (NR == 1 || $3 < bt) bt = $3 }
        END { m = (NR % 2 ? r[(NR + 1) / 2] : (r[NR / 2] + r[NR / 2 + 1]) / 2);
              printf "%.2f %.2f %.3f", bo / 1000, bt / 1000, m }'
}

# The height of a PNG: bytes 20-23, big-endian, of its IHDR chunk.
png_height() { od -An -tu1 -j20 -N4 "$1" 2>/dev/null | awk '{ print $1 * 16777216 + $2 * 65536 + $3 * 256 + $4 }'; }

peak_kb() { /usr/bin/time -v "$@" 2>&1 >/dev/null | awk -F': ' '/Maximum resident set size/ { print $2 }'; }

png_width() { od -An -tu1 -j16 -N4 "$1" 2>/dev/null | awk '{ print $1 * 16777216 + $2 * 65536 + $3 * 256 + $4 }'; }

# The median of the numbers in a file, one a line.
median_of() { sort -n "$1" | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else printf "%.3f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# A BIN file without a SAUCE record does not say its width: ansilove is given the one our
# render chose (its picture's width over the 9-dot cell), so that both draw the same cells.
bin_columns() {
    local f=$1 sauce width
    sauce=$(tail -c 128 "$f" | head -c 5 | tr -d '\0')
    [ "$sauce" = SAUCE ] && return
    # shellcheck disable=SC2086
    "$VORNVIEW" --render "$f" -o "$WORK/probe.png" $OURS_FLAGS >/dev/null 2>&1 || return
    width=$(png_width "$WORK/probe.png")
    rm -f "$WORK/probe.png"
    [ -n "$width" ] && [ $((width % 9)) = 0 ] && echo "-c $((width / 9))"
}

OURS_PEAK=0
THEIRS_PEAK=0
OURS_FLAGS=
SUMMARY=$WORK/summary
# One format's files side by side: compare FORMAT FILE...; rows of the table, and the
# format's medians into the summary. The ratios of the ANSI files are kept for their lines.
compare() {
    local format=$1 f name ours theirs ratio ours_kb theirs_kb ours_h theirs_h ours_b theirs_b size extra
    shift
    : > "$WORK/ratios.$format"
    : > "$WORK/sizes.$format"
    : > "$WORK/same.$format"
    local skipped=0
    printf '%-14s %10s %10s %7s %7s %7s %9s %9s %9s %9s %6s\n' file "ours ms" "ansilove" ratio "ours h" "their h" \
        "ours KB" "theirs KB" "ours B" "theirs B" size
    for f in "$@"; do
        [ -f "$f" ] || continue
        name=$(basename "$f")
        extra=
        # ansilove -b 9 draws ANSI and BIN files in 9-dot cells of square pixels: ours is asked
        # for the same, whatever a SAUCE record hints, so that both do the same work.
        OURS_FLAGS=
        case "$format" in ANSI | BIN) OURS_FLAGS="--9dot --no-aspect" ;; esac
        [ "$format" = BIN ] && extra=$(bin_columns "$f")
        # shellcheck disable=SC2086  # extra is empty or "-c N"
        if ! "$VORNVIEW" --render "$f" -o "$WORK/ours.png" $OURS_FLAGS >/dev/null 2>&1 || [ ! -s "$WORK/ours.png" ]; then
            printf '%-14s not rendered\n' "$name"
            skipped=$((skipped + 1))
            rm -f "$WORK/ours.png"
            continue
        fi
        # shellcheck disable=SC2086
        read -r ours theirs ratio <<< "$(best_pair_ms "$f" $extra)"
        # shellcheck disable=SC2086
        ours_kb=$(peak_kb "$VORNVIEW" --render "$f" -o "$WORK/ours.png" $OURS_FLAGS)
        # shellcheck disable=SC2086
        theirs_kb=$(peak_kb ansilove -b 9 $extra "$f" -o "$WORK/theirs.png")
        ours_h=$(png_height "$WORK/ours.png")
        theirs_h=$(png_height "$WORK/theirs.png")
        ours_b=$(stat -c %s "$WORK/ours.png" 2>/dev/null || echo 0)
        theirs_b=$(stat -c %s "$WORK/theirs.png" 2>/dev/null || echo 0)
        size=$(awk -v a="$ours_b" -v b="$theirs_b" 'BEGIN { if (b > 0) printf "%.3f", a / b; else print "-" }')
        echo "$ratio" >> "$WORK/ratios.$format"
        [ "$size" != - ] && echo "$size" >> "$WORK/sizes.$format"
        [ -n "$ours_h" ] && [ "$ours_h" = "$theirs_h" ] && echo "$ratio $name" >> "$WORK/same.$format"
        [ "${ours_kb:-0}" -gt "$OURS_PEAK" ] && OURS_PEAK=$ours_kb
        [ "${theirs_kb:-0}" -gt "$THEIRS_PEAK" ] && THEIRS_PEAK=$theirs_kb
        printf '%-14s %10s %10s %7s %7s %7s %9s %9s %9s %9s %6s\n' "$name" "$ours" "$theirs" "$ratio" "${ours_h:--}" \
            "${theirs_h:--}" "$ours_kb" "$theirs_kb" "$ours_b" "$theirs_b" "$size"
        rm -f "$WORK/ours.png" "$WORK/theirs.png"
    done
    local n median size_median worst=-
    n=$(wc -l < "$WORK/ratios.$format")
    median=$( [ "$n" -gt 0 ] && median_of "$WORK/ratios.$format" || echo -)
    size_median=$( [ -s "$WORK/sizes.$format" ] && median_of "$WORK/sizes.$format" || echo -)
    [ -s "$WORK/same.$format" ] && worst=$(sort -n "$WORK/same.$format" | tail -n 1 | cut -d' ' -f1)
    printf '%-6s %5s %12s %9s %11s %11s\n' "$format" "$n" "$median" "$worst" "$size_median" "$skipped" >> "$SUMMARY"
}

echo "== ANSI ($ANSI_DIR and a synthetic 1,000-line file)"
compare ANSI "$ANSI_DIR"/* "$SYNTH"
echo "files: $(wc -l < "$WORK/ratios.ANSI"), median ratio ours/ansilove: $(median_of "$WORK/ratios.ANSI") (target <= 0.25)"
if [ -s "$WORK/same.ANSI" ]; then
    worst=$(sort -n "$WORK/same.ANSI" | tail -n 1)
    echo "same-height pictures: $(wc -l < "$WORK/same.ANSI"), worst ratio: ${worst% *} (${worst#* }) (target <= 0.5)"
fi
[ -s "$WORK/sizes.ANSI" ] && echo "median PNG-size ratio ours/ansilove: $(median_of "$WORK/sizes.ANSI") (target <= 1.0)"

# The other formats both programs read, each from its corpus folder when it is there.
for entry in XB:xbin:XB ADF:other:ADF IDF:other:IDF PCB:other:PCB TND:other:TND BIN:bin:BIN; do
    IFS=: read -r format folder ext <<< "$entry"
    [ -d "$CORPUS_DIR/$folder" ] || { echo "== $format: no folder $CORPUS_DIR/$folder"; continue; }
    files=()
    for f in "$CORPUS_DIR/$folder"/*; do
        [ "$(echo "${f##*.}" | tr a-z A-Z)" = "$ext" ] && files+=("$f")
    done
    [ ${#files[@]} -gt 0 ] || continue
    echo
    echo "== $format ($CORPUS_DIR/$folder)"
    compare "$format" "${files[@]}"
done

echo
echo "peak resident memory: ours $OURS_PEAK KB, ansilove $THEIRS_PEAK KB"
echo "per format: median time ratio, worst same-height time ratio, median PNG-size ratio (ours/ansilove)"
printf '%-6s %5s %12s %9s %11s %11s\n' format files "time median" "worst" "size median" "not rendered"
cat "$SUMMARY"
