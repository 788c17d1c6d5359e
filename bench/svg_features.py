#!/usr/bin/env python3
"""Writes a 2880 x 1800 SVG of 20,000 elements for the SVG benchmarks:
linear and radial gradients, groups with opacity, clip paths and uses of
shared shapes, placed by a fixed pseudo-random sequence (same file every run).

Usage: svg_features.py OUT.svg
"""
import sys

W, H = 2880, 1800
N = 20000


class XorShift:
    def __init__(self, seed):
        self.s = seed

    def next(self):
        s = self.s
        s ^= (s << 13) & 0xFFFFFFFFFFFFFFFF
        s ^= s >> 7
        s ^= (s << 17) & 0xFFFFFFFFFFFFFFFF
        self.s = s
        return s

    def frac(self):
        return (self.next() % 1000000) / 1000000.0


def main():
    rng = XorShift(7)
    out = ['<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
           'width="%d" height="%d" viewBox="0 0 %d %d">' % (W, H, W, H), "<defs>"]
    for i in range(16):
        a, b = ["#%06x" % (rng.next() % 0xFFFFFF) for _ in range(2)]
        out.append('<linearGradient id="l%d" x2="%.2f" y2="%.2f"><stop stop-color="%s"/><stop offset="1" '
                   'stop-color="%s"/></linearGradient>' % (i, rng.frac(), rng.frac(), a, b))
        out.append('<radialGradient id="r%d"><stop stop-color="%s"/><stop offset="1" stop-color="%s" '
                   'stop-opacity="0.3"/></radialGradient>' % (i, a, b))
    out.append('<path id="star" d="M0 -10L2.9 -4 9.5 -3.1 4.8 1.5 5.9 8.1 0 5 -5.9 8.1 -4.8 1.5 -9.5 -3.1 -2.9 -4Z"/>')
    out.append('<rect id="tile" x="-6" y="-6" width="12" height="12" rx="3"/>')
    for i in range(64):
        out.append('<clipPath id="c%d"><circle r="%.1f"/></clipPath>' % (i, 6 + rng.frac() * 12))
    out.append("</defs>")
    made = 0
    while made < N:
        x, y = rng.frac() * W, rng.frac() * H
        k = made % 5
        if k == 0:
            out.append('<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" fill="url(#l%d)"/>'
                       % (x, y, 4 + rng.frac() * 30, 4 + rng.frac() * 20, made % 16))
            made += 1
        elif k == 1:
            out.append('<circle cx="%.1f" cy="%.1f" r="%.1f" fill="url(#r%d)" stroke="#222" stroke-width="0.5"/>'
                       % (x, y, 3 + rng.frac() * 15, made % 16))
            made += 1
        elif k == 2:
            out.append('<g opacity="%.2f" transform="translate(%.1f %.1f)"><ellipse rx="%.1f" ry="%.1f" fill="#%06x"/>'
                       '<path d="M-8 0H8M0 -8V8" stroke="#%06x" stroke-width="1.5"/></g>'
                       % (0.3 + rng.frac() * 0.6, x, y, 4 + rng.frac() * 10, 3 + rng.frac() * 8,
                          rng.next() % 0xFFFFFF, rng.next() % 0xFFFFFF))
            made += 3
        elif k == 3:
            out.append('<g clip-path="url(#c%d)" transform="translate(%.1f %.1f)"><rect x="-15" y="-15" width="30" '
                       'height="30" fill="#%06x"/></g>' % (made % 64, x, y, rng.next() % 0xFFFFFF))
            made += 2
        else:
            out.append('<use xlink:href="#%s" transform="translate(%.1f %.1f) rotate(%d)" fill="#%06x"/>'
                       % ("star" if made % 2 else "tile", x, y, int(rng.frac() * 360), rng.next() % 0xFFFFFF))
            made += 1
    out.append("</svg>")
    with open(sys.argv[1], "w") as f:
        f.write("\n".join(out))


if __name__ == "__main__":
    main()
