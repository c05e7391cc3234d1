#!/usr/bin/env python3
"""The README's picture of the web page (docs/web-page.png), and its check.

shoot: headless Chromium opens the page of a web build (make web) in a 960 x 800 window,
the page is given demo/RIP/HARBOUR.RIP under the name harbour.rip, runs SCRIPT in virtual
time (into C:\\YOURS\\, where the file is listed) and the browser's picture of the page is
saved, with the screen's place in it (CSS pixels) in a tEXt chunk named vv-screen.

check: a browser's picture is not the same bytes on every machine and Chromium (fonts and
their smoothing differ), so what is checked is what the picture shows on the screen: taken
at the middle of every frame pixel, the screen's part equals the frame of the native
headless runner for the same script and file. Exit code 1 when it does not."""
import argparse
import base64
import math
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

TESTS_WEB = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "web")
sys.path.insert(0, TESTS_WEB)
from web_browser_test import read_png  # noqa: E402

# [ANSI], [BIN], [RIP], [YOURS] ...: Down three times and Enter opens C:\YOURS\.
SCRIPT = "wait 1s\nkey Down\nkey Down\nkey Down\nkey Enter\nwait 1s\n"
DROPPED_FROM = os.path.join("RIP", "HARBOUR.RIP")
DROPPED_AS = "harbour.rip"
WINDOW = (960, 800)
CHUNK = b"vv-screen"


def chunks(data):
    pos = 8
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        yield kind, data[pos + 8:pos + 8 + length], pos
        pos += 12 + length


def with_text_chunk(png, keyword, text):
    """The PNG with a tEXt chunk after its IHDR."""
    body = keyword + b"\0" + text.encode("ascii")
    chunk = struct.pack(">I", len(body)) + b"tEXt" + body + struct.pack(">I", zlib.crc32(b"tEXt" + body))
    ihdr_end = 8 + 12 + struct.unpack(">I", png[8:12])[0]
    return png[:ihdr_end] + chunk + png[ihdr_end:]


def screen_place(path):
    with open(path, "rb") as f:
        data = f.read()
    for kind, body, _ in chunks(data):
        if kind == b"tEXt" and body.startswith(CHUNK + b"\0"):
            return [float(v) for v in body[len(CHUNK) + 1:].split()]
    raise SystemExit("%s has no %s chunk: make it with docs/make_pictures.sh --web" % (path, CHUNK.decode()))


def dropped_file(demo, folder):
    path = os.path.join(folder, DROPPED_AS)
    shutil.copy(os.path.join(demo, DROPPED_FROM), path)
    return path


def shoot(args):
    from browser import Browser, PageServer  # noqa: E402
    work = tempfile.mkdtemp(prefix="vv-web-page-")
    server = browser = None
    try:
        server = PageServer(args.web_dir)
        browser = Browser()
        browser.call("Emulation.setDeviceMetricsOverride", width=WINDOW[0], height=WINDOW[1], deviceScaleFactor=1,
                     mobile=False)
        browser.navigate(server.url + "?script")
        browser.wait_for("location.search.includes('script') && window.vvPage && vvPage.state === 'waiting'",
                         what="the page to load")
        browser.set_files("#files", [dropped_file(args.demo, work)])
        browser.wait_for("vvPage.filesAdded === 1", what="the file to arrive")
        browser.evaluate("vvPage.runScript(%r)" % SCRIPT)
        browser.wait_for("vvPage.state === 'ended'", timeout=120, what="the script's end")
        place = browser.evaluate("(() => { const r = document.getElementById('screen').getBoundingClientRect();"
                                 " return [r.x, r.y, r.width, r.height].join(' '); })()")
        shot = base64.b64decode(browser.call("Page.captureScreenshot", format="png")["data"])
        with open(args.out, "wb") as f:
            f.write(with_text_chunk(shot, CHUNK, place))
    finally:
        if browser:
            browser.close()
        if server:
            server.close()
        shutil.rmtree(work, ignore_errors=True)
    return 0


def check(args):
    x, y, width, height = screen_place(args.picture)
    shot_w, shot_h, shot = read_png(args.picture)
    work = tempfile.mkdtemp(prefix="vv-web-page-")
    try:
        drive = os.path.join(work, "c")
        shutil.copytree(args.demo, drive)
        os.makedirs(os.path.join(drive, "YOURS"))
        dropped_file(args.demo, os.path.join(drive, "YOURS"))
        script = os.path.join(work, "script.txt")
        frame_png = os.path.join(work, "frame.png")
        with open(script, "w") as f:
            f.write(SCRIPT + "snap " + frame_png + "\n")
        subprocess.run([args.vornview, "--headless", "--script", script, "--drive", "C=" + drive], check=True,
                       cwd=work, stdout=subprocess.DEVNULL)
        frame_w, frame_h, frame = read_png(frame_png)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    # The browser draws the canvas into its place snapped to whole pixels.
    left, top = math.floor(x + 0.5), math.floor(y + 0.5)
    width, height = math.floor(x + width + 0.5) - left, math.floor(y + height + 0.5) - top
    differing = 0
    for fy in range(frame_h):
        sy = int(top + (fy + 0.5) * height / frame_h)
        for fx in range(frame_w):
            sx = int(left + (fx + 0.5) * width / frame_w)
            if not (0 <= sx < shot_w and 0 <= sy < shot_h):
                differing += 1
                continue
            i, j = (fy * frame_w + fx) * 4, (sy * shot_w + sx) * 4
            if frame[i:i + 3] != shot[j:j + 3]:
                differing += 1
    if differing:
        print("%s: %d of %d pixels of the screen differ from what vornview shows now (make docs makes it again)"
              % (args.picture, differing, frame_w * frame_h))
        return 1
    print("%s: the screen shows vornview's %dx%d frame" % (args.picture, frame_w, frame_h))
    return 0


def main():
    parser = argparse.ArgumentParser()
    modes = parser.add_subparsers(dest="mode", required=True)
    s = modes.add_parser("shoot")
    s.add_argument("--web-dir", required=True)
    s.add_argument("--demo", required=True)
    s.add_argument("--out", required=True)
    c = modes.add_parser("check")
    c.add_argument("--picture", required=True)
    c.add_argument("--vornview", required=True)
    c.add_argument("--demo", required=True)
    args = parser.parse_args()
    for name in ("web_dir", "vornview", "demo", "out", "picture"):
        if getattr(args, name, None):
            setattr(args, name, os.path.abspath(getattr(args, name)))
    return shoot(args) if args.mode == "shoot" else check(args)


if __name__ == "__main__":
    sys.exit(main())
