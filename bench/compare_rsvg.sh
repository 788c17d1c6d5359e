#!/bin/sh
# Renders the synthetic budget document (50,000 objects, 2880 x 1800 pixels)
# with rsvg-convert and with our renderer in the same run, and prints both
# wall-clock times (whole processes: document set-up, rendering and PNG
# writing) and their ratio, ours / rsvg-convert.
#   bench/compare_rsvg.sh [BUILD_DIR]    (default: build)
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build}
tool=$build/libs/render/tarnolite_render_compare
if ! command -v rsvg-convert >/dev/null 2>&1; then
    echo "rsvg-convert is not installed (Debian: librsvg2-bin)" >&2
    exit 1
fi
if [ ! -x "$tool" ]; then
    cmake --build "$build" --target tarnolite_render_compare >/dev/null
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$tool" svg "$work/perf.svg"

now_ms() { echo $(( $(date +%s%N) / 1000000 )); }

start=$(now_ms)
rsvg-convert -w 2880 -h 1800 -o "$work/rsvg.png" "$work/perf.svg"
rsvg_ms=$(( $(now_ms) - start ))

start=$(now_ms)
ours=$("$tool" png "$work/ours.png")
ours_ms=$(( $(now_ms) - start ))

echo "rsvg-convert: $rsvg_ms ms"
echo "tarnolite:    $ours_ms ms ($ours)"
awk -v a="$ours_ms" -v b="$rsvg_ms" 'BEGIN { printf "ratio (tarnolite / rsvg-convert): %.2f\n", (b > 0 ? a / b : 0) }'
