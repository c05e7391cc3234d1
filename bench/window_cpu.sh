#!/usr/bin/env bash
# Host CPU of the window under Xvfb (software GL, as a machine without a GPU has it):
# memberlist, vornview's idle sprites and vornview waiting at the list, each measured
# over SECONDS (default 10) of wall time as a percentage of one core.
#
#   bench/window_cpu.sh [BUILD_DIR]   (default build/release; needs xvfb, xauth and Mesa)
#
# The programs run on a copy of demo/. Sprites: the demo's idle delay (100 ticks, about
# 5.5 s) passes first. Waiting: the copy's configuration turns the sprites off.
set -euo pipefail
SCRIPT=$(readlink -f "$0")
cd "$(dirname "$SCRIPT")/.."
BUILD_DIR=${1:-build/release}
SECONDS_MEASURED=${SECONDS_MEASURED:-10}
# A build folder, or a folder holding the two programs themselves.
if [ -d "$BUILD_DIR/apps" ]; then APPS=$(cd "$BUILD_DIR/apps" && pwd); else APPS=$(cd "$BUILD_DIR" && pwd); fi
TICK=$(getconf CLK_TCK)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r demo "$work/sprites"
cp -r demo "$work/waiting"
sed -i 's/^Sprite ON/Sprite OFF/' "$work/waiting/VORNVIEW.CFG"

cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }

# measure NAME FOLDER WARMUP_SECONDS PROGRAM: prints the CPU share of the program's process.
measure() {
    local name=$1 folder=$2 warmup=$3 program=$4
    (cd "$folder" && exec "$APPS/$program" >/dev/null 2>&1) &
    local pid=$!
    sleep "$warmup"
    local before after
    before=$(cpu_ticks "$pid")
    sleep "$SECONDS_MEASURED"
    after=$(cpu_ticks "$pid")
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    awk -v n="$name" -v t="$((after - before))" -v hz="$TICK" -v s="$SECONDS_MEASURED" \
        'BEGIN { printf "%-22s %6.1f %% of one core (%.2f s CPU in %d s)\n", n, 100 * t / hz / s, t / hz, s }'
}

run_all() {
    measure memberlist "$work/sprites" 1 memberlist
    measure "vornview sprites" "$work/sprites" 7 vornview
    measure "vornview waiting" "$work/waiting" 2 vornview
}

if [ -z "${DISPLAY:-}" ] || [ "${WINDOW_CPU_UNDER_XVFB:-}" != 1 ]; then
    export WINDOW_CPU_UNDER_XVFB=1
    exec xvfb-run -a -s "-screen 0 1280x1024x24" "$SCRIPT" "$@"
fi
echo "video driver: ${SDL_VIDEODRIVER:-x11 (default)}, renderer hint: ${SDL_RENDER_DRIVER:-(none)}"
run_all
