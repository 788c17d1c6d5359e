#!/usr/bin/env python3
"""Runs the resvg test suite through `tarnolite-cli convert` and scores it.

Every SVG of the suite's tests/ folder is converted to a PNG of its reference
image's size, and passes when, both composited on white, fewer than 0.5 % of
the pixels differ by more than 51 levels in some channel. The files that the
suite's results.csv marks 0 (undefined) for Chrome are not scored. Writes a
CSV with one row per file and prints the rates per folder; crashes and
timeouts are counted apart.

Usage: resvg_suite.py --cli BUILD/apps/tarnolite-cli/tarnolite-cli --diff BUILD/tests/conformance/svg_png_diff
                      [--suite DIR] [--out DIR] [--jobs N] [--only SUBSTRING]
"""
import argparse
import concurrent.futures
import csv
import os
import re
import struct
import subprocess
import sys
import tempfile
from collections import defaultdict

TIMEOUT = 20
THRESHOLD = 51
MAX_SHARE = 0.005
FIVE = ["masking", "paint-servers", "painting", "shapes", "structure"]


def default_suite():
    here = os.path.dirname(os.path.abspath(__file__))
    repo = os.path.dirname(os.path.dirname(here))
    for candidate in (os.path.join(repo, "..", "shared", "corpus", "resvg-test-suite"),
                      "/work/shared/corpus/resvg-test-suite"):
        if os.path.isdir(os.path.join(candidate, "tests")):
            return os.path.abspath(candidate)
    return None


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    return struct.unpack(">II", head[16:24])


UNITS = {"": 1.0, "px": 1.0, "in": 96.0, "cm": 96.0 / 2.54, "mm": 96.0 / 25.4, "pt": 96.0 / 72.0, "pc": 16.0}


def svg_width(path):
    """The width of the drawing in user units as the importer sizes it."""
    with open(path, "rb") as f:
        text = f.read(8192).decode("utf-8", "replace")
    m = re.search(r"<svg\b[^>]*>", text, re.S)
    if not m:
        return None
    tag = m.group(0)

    def attr(name):
        a = re.search(r"\s" + name + r"\s*=\s*[\"']([^\"']*)[\"']", tag)
        return a.group(1).strip() if a else None

    width = attr("width")
    vb = attr("viewBox")
    vb_w = None
    if vb:
        parts = re.split(r"[\s,]+", vb.strip())
        if len(parts) == 4:
            try:
                vb_w = float(parts[2])
            except ValueError:
                vb_w = None
    if width:
        n = re.match(r"^([+-]?(?:\d+\.?\d*|\.\d+)(?:[eE][+-]?\d+)?)\s*([a-z%]*)$", width)
        if n:
            value, unit = float(n.group(1)), n.group(2)
            physical = unit in ("in", "cm", "mm", "pt", "pc")
            if unit == "%":
                return value / 100.0 * (vb_w if vb_w else 100.0)
            if unit in UNITS:
                # Physical widths are read at 96 dpi and shown at 0.75 pt a pixel.
                return value * UNITS[unit] * (0.75 if physical else 1.0)
    if vb_w and vb_w > 0:
        return vb_w
    return 100.0


def run_one(args, rel):
    svg = os.path.join(args.suite, "tests", rel)
    ref = svg[:-4] + ".png"
    out_png = os.path.join(args.out, "png", rel[:-4] + ".png")
    os.makedirs(os.path.dirname(out_png), exist_ok=True)
    if os.path.exists(out_png):
        os.remove(out_png)
    try:
        ref_w, ref_h = png_size(ref)
    except OSError:
        return rel, "noref", ""
    width = svg_width(svg) or 100.0
    scale = ref_w / width
    env = dict(os.environ)
    env["FONTCONFIG_FILE"] = args.fontconfig
    try:
        proc = subprocess.run([args.cli, "convert", svg, out_png, "--scale", repr(scale)], env=env,
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=TIMEOUT)
    except subprocess.TimeoutExpired:
        return rel, "timeout", ""
    if proc.returncode < 0 or proc.returncode >= 128:
        return rel, "crash", "signal %d" % -proc.returncode if proc.returncode < 0 else str(proc.returncode)
    if proc.returncode != 0 or not os.path.exists(out_png):
        msg = proc.stderr.decode("utf-8", "replace").strip().replace("\n", " ")[:200]
        return rel, "error", msg
    diff = subprocess.run([args.diff, ref, out_png, str(THRESHOLD)], stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    fields = diff.stdout.decode().split()
    if diff.returncode == 3:
        return rel, "fail", "size %s" % " ".join(fields)
    if diff.returncode != 0 or len(fields) != 3:
        return rel, "error", "unreadable output"
    w, h, bad = int(fields[0]), int(fields[1]), int(fields[2])
    share = bad / float(w * h)
    return rel, ("pass" if share < MAX_SHARE else "fail"), "%.5f" % share


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--cli", required=True)
    p.add_argument("--diff", required=True)
    p.add_argument("--suite", default=default_suite())
    p.add_argument("--out", default="svg-conformance")
    p.add_argument("--jobs", type=int, default=4)
    p.add_argument("--only", default="")
    args = p.parse_args()
    if not args.suite:
        sys.exit("resvg test suite not found: give --suite")
    args.cli = os.path.abspath(args.cli)
    args.diff = os.path.abspath(args.diff)
    args.out = os.path.abspath(args.out)
    os.makedirs(args.out, exist_ok=True)

    conf = os.path.join(args.out, "fonts.conf")
    with open(conf, "w") as f:
        f.write('<?xml version="1.0"?>\n<!DOCTYPE fontconfig SYSTEM "fonts.dtd">\n<fontconfig>\n'
                '  <dir>%s</dir>\n  <cachedir>%s</cachedir>\n</fontconfig>\n'
                % (os.path.join(args.suite, "fonts"), os.path.join(args.out, "fontcache")))
    args.fontconfig = conf

    undefined = set()
    with open(os.path.join(args.suite, "results.csv"), newline="") as f:
        for row in csv.DictReader(f):
            if row["chrome"] == "0":
                undefined.add(row["title"])

    files = []
    for root, _, names in os.walk(os.path.join(args.suite, "tests")):
        for name in names:
            if name.endswith(".svg"):
                rel = os.path.relpath(os.path.join(root, name), os.path.join(args.suite, "tests"))
                if args.only in rel:
                    files.append(rel)
    files.sort()

    results = {}
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        for rel, status, detail in pool.map(lambda r: run_one(args, r), files):
            results[rel] = (status, detail)

    with open(os.path.join(args.out, "results.csv"), "w", newline="") as f:
        w = csv.writer(f)
        w.writerow(["file", "scored", "status", "detail"])
        for rel in files:
            status, detail = results[rel]
            w.writerow([rel, "no" if rel in undefined else "yes", status, detail])

    folders = defaultdict(lambda: defaultdict(int))
    for rel in files:
        status, _ = results[rel]
        top = rel.split(os.sep)[0]
        if status in ("crash", "timeout"):
            folders[top][status] += 1
        if rel in undefined:
            continue
        folders[top]["scored"] += 1
        if status == "pass":
            folders[top]["pass"] += 1

    def line(name, c):
        rate = 100.0 * c["pass"] / c["scored"] if c["scored"] else 0.0
        return "%-15s %4d/%4d  %5.1f %%   crashes %d  timeouts %d" % (
            name, c["pass"], c["scored"], rate, c["crash"], c["timeout"])

    total = defaultdict(int)
    five = defaultdict(int)
    for top in sorted(folders):
        print(line(top, folders[top]))
        for k, v in folders[top].items():
            total[k] += v
            if top in FIVE:
                five[k] += v
    print(line("five folders", five))
    print(line("all", total))
    print("per file: %s" % os.path.join(args.out, "results.csv"))


if __name__ == "__main__":
    main()
