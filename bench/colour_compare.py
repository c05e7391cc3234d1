#!/usr/bin/python3
"""Compares the render's pictures cell by cell with the field's converter (ansilove), or with
the render's own viewer picture (--against viewer: the same file without --truecolour). Each
file is rendered by both at the same dot width, both PNGs are decoded (here, with zlib: no
imaging library needed) and every cell of 8 or 9 x 16 dots is compared. A cell agrees when
all its dots have the same colour; a cell one picture has and the other has not (rows at the
end) is compared with a black cell. Prints per file the size of each picture in cells and the
share of cells that agree, and with -v the first differing cells (row, column).

Usage: bench/colour_compare.py VORNVIEW FILE... [--dots 8|9] [--truecolour] [--against viewer]
       [-v] [--ours-option OPT]... [--ansilove-option OPT]...
Installs Debian's ansilove when it is missing, as bench/render_compare.sh does; never for CI.
"""
import argparse
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib


def decode_png(path):
    """(width, height, rows of (r, g, b) tuples) of a non-interlaced PNG of 1-8 bits."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path}: not a PNG")
    at, idat, palette = 8, b"", None
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
        elif kind == b"PLTE":
            palette = [tuple(body[i:i + 3]) for i in range(0, len(body), 3)]
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    if interlace or depth not in (1, 2, 4, 8):
        raise ValueError(f"{path}: interlaced or 16-bit PNGs are not read here")
    channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[colour]
    bpp = max(1, depth * channels // 8)
    stride = (width * depth * channels + 7) // 8
    raw = zlib.decompress(idat)
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = previous[i]
            c = previous[i - bpp] if i >= bpp else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        previous = line
        if depth < 8:
            per = 8 // depth
            values = [(line[x // per] >> (8 - depth * (x % per + 1))) & ((1 << depth) - 1) for x in range(width)]
        else:
            values = None
        if colour == 3:
            rows.append([palette[v] for v in values] if values else [palette[v] for v in line[:width]])
        elif colour == 0:
            scale = 255 // ((1 << depth) - 1)
            rows.append([(v * scale,) * 3 for v in (values or line[:width])])
        else:
            rows.append([tuple(line[x * channels:x * channels + 3]) if channels >= 3 else (line[x * channels],) * 3
                         for x in range(width)])
    return width, height, rows


def cells(picture, dots, lines=16):
    width, height, rows = picture
    out = {}
    for r in range(height // lines):
        for c in range(width // dots):
            out[(r, c)] = tuple(tuple(rows[r * lines + y][c * dots:(c + 1) * dots]) for y in range(lines))
    return out, height // lines, width // dots


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("vornview")
    parser.add_argument("files", nargs="+")
    parser.add_argument("--dots", type=int, default=8, choices=(8, 9))
    parser.add_argument("--truecolour", action="store_true")
    parser.add_argument("--against", choices=("ansilove", "viewer"), default="ansilove")
    parser.add_argument("--ours-option", action="append", default=[])
    parser.add_argument("--ansilove-option", action="append", default=[])
    parser.add_argument("-v", action="store_true")
    args = parser.parse_args()
    if args.against == "ansilove" and not shutil.which("ansilove"):
        sudo = [] if os.geteuid() == 0 else ["sudo"]
        if subprocess.run(sudo + ["apt-get", "install", "-y", "ansilove"], stdout=subprocess.DEVNULL).returncode:
            sys.exit("colour_compare: cannot install ansilove (Debian package ansilove)")
    worst = 100.0
    with tempfile.TemporaryDirectory() as work:
        for path in args.files:
            name = os.path.basename(path)
            ours, theirs = os.path.join(work, name + ".ours.png"), os.path.join(work, name + ".ansilove.png")
            options = (["--8dot"] if args.dots == 8 else []) + (["--truecolour"] if args.truecolour else [])
            subprocess.run([args.vornview, "--render", path, "-o", ours] + options + args.ours_option, check=True)
            if args.against == "viewer":
                viewer_options = [o for o in options if o != "--truecolour"]
                subprocess.run([args.vornview, "--render", path, "-o", theirs] + viewer_options + args.ours_option,
                               check=True)
            else:
                kind = "tnd" if name.upper().endswith(".TND") else "ans"
                subprocess.run(["ansilove", "-q", "-t", kind, "-b", str(args.dots), "-o", theirs]
                               + args.ansilove_option + [path], check=True, stdout=subprocess.DEVNULL)
            a, rows_a, cols_a = cells(decode_png(ours), args.dots)
            b, rows_b, cols_b = cells(decode_png(theirs), args.dots)
            black = tuple(tuple([(0, 0, 0)] * args.dots) for _ in range(16))
            keys = set(a) | set(b)
            agree = sorted(k for k in keys if a.get(k, black) == b.get(k, black))
            differ = sorted(keys - set(agree))
            share = 100.0 * len(agree) / max(1, len(keys))
            worst = min(worst, share)
            # A cell whose dots differ in the same colours differs in its glyph's drawing.
            glyph = [k for k in differ if k in a and k in b and
                     {d for row in a[k] for d in row} == {d for row in b[k] for d in row}]
            print(f"{name}: ours {cols_a}x{rows_a}, {args.against} {cols_b}x{rows_b} cells; "
                  f"{len(agree)} of {len(keys)} agree ({share:.2f} %); of those that differ, "
                  f"{len(glyph)} in the glyph's dots only, {len(differ) - len(glyph)} in colour or size")
            if args.v and differ:
                print("  differ at (row, column):", " ".join(f"{r},{c}" for r, c in differ[:40]))
                colour = sorted(set(differ) - set(glyph))
                if colour:
                    print("  in colour or size:", " ".join(f"{r},{c}" for r, c in colour[:40]))
    print(f"lowest: {worst:.2f} %")
    return 0


if __name__ == "__main__":
    sys.exit(main())
