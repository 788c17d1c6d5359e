#!/bin/sh
# Whole processes on two big SVG files, timed in one hyperfine run: our
# `convert` against rsvg-convert and mutool draw, each writing a 2880 x 1800
# PNG with its own default PNG settings (ours: zlib level 6, adaptive row
# filters; rsvg-convert: Cairo's PNG writer; mutool: its own PNG writer).
#   bench/svg_compare.sh [BUILD_DIR]    (default: build)
# The first file is the 50,000-path budget drawing, the second 20,000
# elements with gradients, group opacity, clip paths and uses. The pixels of
# each peer are compared with ours before timing (share of pixels that differ
# by more than 51 levels in some channel).
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build}
cli=$build/apps/tarnolite-cli/tarnolite-cli
for tool in rsvg-convert mutool hyperfine; do
    command -v $tool >/dev/null 2>&1 || { echo "$tool is not installed (scripts/setup.sh installs it)" >&2; exit 1; }
done
cmake --build "$build" --target tarnolite_render_compare svg_png_diff tarnolite-cli >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/libs/render/tarnolite_render_compare" svg "$work/paths.svg"
python3 "$here/bench/svg_features.py" "$work/features.svg"
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
for name in paths features; do
    svg=$work/$name.svg
    "$cli" convert "$svg" "$work/ours.png" --scale 1 >/dev/null
    rsvg-convert -w 2880 -h 1800 -o "$work/rsvg.png" "$svg"
    mutool draw -q -w 2880 -h 1800 -o "$work/mutool.png" "$svg" 2>/dev/null
    for peer in rsvg mutool; do
        set -- $("$build/tests/conformance/svg_png_diff" "$work/$peer.png" "$work/ours.png")
        awk -v n="$3" -v w="$1" -v h="$2" -v p="$peer" -v f="$name" \
            'BEGIN { printf "%s: pixels that differ from %s: %.3f %%\n", f, p, 100 * n / (w * h) }'
    done
    hyperfine --warmup 1 --runs 5 --export-markdown "$work/$name.md" \
        -n tarnolite "$cli convert $svg $work/ours.png --scale 1" \
        -n rsvg-convert "rsvg-convert -w 2880 -h 1800 -o $work/rsvg.png $svg" \
        -n mutool "mutool draw -q -w 2880 -h 1800 -o $work/mutool.png $svg"
    cat "$work/$name.md"
done
