#!/usr/bin/python3
"""Checks that two builds of vornview render the same pictures: every file of an art folder
(walked with -r) in the six resolutions, and in 8-dot cells and iCE colours, by both builds.
Pictures are the same when both decode (python3-pil) to the same size, the same palette
colours and the same pixels; the bytes of the files may differ. Files that fail must fail in
both. Prints one line a variant and the total PNG bytes of each build; exits 1 on a difference.

Usage: bench/render_same_pictures.py BEFORE_VORNVIEW AFTER_VORNVIEW [ART_DIR] [-j N]
"""
import argparse
import os
import subprocess
import sys
import tempfile

from PIL import Image

VARIANTS = [[f"--resolution={r}"] for r in ("80x25", "80x50", "320x200", "320wide", "640x480", "640wide")]
VARIANTS += [["--8dot"], ["--colour=ice"], ["--resolution=80x50", "--8dot", "--keep-blank"]]


def render(program, art, out, options, jobs):
    subprocess.run([program, "--render", art, "-o", out, "-r", "-q", "-j", str(jobs)] + options,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
    found = {}
    for folder, _, names in os.walk(out):
        for name in names:
            if name.endswith(".png"):
                path = os.path.join(folder, name)
                found[os.path.relpath(path, out)] = path
    return found


def picture(path):
    with Image.open(path) as image:
        image.load()
        palette = image.getpalette() if image.mode == "P" else None
        return image.size, image.mode, palette, image.tobytes()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("before")
    parser.add_argument("after")
    parser.add_argument("art", nargs="?", default="../shared/corpus")
    parser.add_argument("-j", type=int, default=2)
    args = parser.parse_args()
    differences = 0
    total = {"before": 0, "after": 0}
    compared = 0
    with tempfile.TemporaryDirectory() as work:
        for number, options in enumerate(VARIANTS):
            outs = {}
            for build in ("before", "after"):
                out = os.path.join(work, build, str(number))
                os.makedirs(out)
                outs[build] = render(getattr(args, build), args.art, out, options, args.j)
            before, after = outs["before"], outs["after"]
            bad = sorted(set(before) ^ set(after))
            for name in bad:
                print(f"  {' '.join(options)}: {name} rendered by only one build")
            for name in sorted(set(before) & set(after)):
                total["before"] += os.path.getsize(before[name])
                total["after"] += os.path.getsize(after[name])
                a, b = picture(before[name]), picture(after[name])
                same = a == b
                if not same:
                    bad.append(name)
                    print(f"  {' '.join(options)}: {name} differs")
            compared += len(set(before) & set(after))
            differences += len(bad)
            print(f"{' '.join(options):40s} {len(before):4d} pictures, {len(bad)} different")
    print(f"compared {compared} pictures, {differences} different; PNG bytes before {total['before']:,}, "
          f"after {total['after']:,}")
    return 1 if differences else 0


if __name__ == "__main__":
    sys.exit(main())
