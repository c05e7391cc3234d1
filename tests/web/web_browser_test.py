#!/usr/bin/env python3
"""The web page in headless Chromium: its frames equal the native headless runner's for the
same key scripts at the same virtual times (list, ANSI in 80x25 and 320x200, a RIP picture
and a BIN view from files given to the page's file input, memberlist's first scene), the
browser's screen shows the canvas, real key presses reach the program as the window
passes them, and files given to the page are named as the list names them.

Exit code 77 (skipped) when the web build or Chromium is missing."""
import argparse
import base64
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import traceback
import zipfile
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browser import CHROMIUM, Browser, PageServer  # noqa: E402

SKIPPED = 77

LIST = "wait 1s\n"
# The list of drive C: is [ANSI], [BIN], [RIP], [YOURS], SKYLINE.ANS ...; the autoscroll
# has ended on SKYLINE.ANS's last page well before 6 s.
OPEN_SKYLINE = "wait 1s\nkey Down\nkey Down\nkey Down\nkey Down\nkey Enter\nwait 6s\n"
# F2 opens the resolution menu; its third item is 320 x 200 x 256.
SKYLINE_320 = "wait 1s\nkey F2\nkey Down\nkey Down\nkey Enter\nwait 300ms\nkey Down\nkey Down\nkey Down\nkey Down\nkey Enter\nwait 6s\n"
# C:\YOURS\ holds the files given to the file input: [..], AV-CORP.BIN, BALLOON.RIP.
OPEN_YOURS = "wait 1s\nkey Down\nkey Down\nkey Down\nkey Enter\nwait 500ms\n"
YOURS_BIN = OPEN_YOURS + "key Down\nkey Enter\nwait 4s\n"
YOURS_RIP = OPEN_YOURS + "key Down\nkey Down\nkey Enter\nwait 4s\n"
INTRO = "wait 3s\n"
DROPPED = ("rip/BALLOON.RIP", "bin/AV-CORP.BIN")
# In the page: how many pixels of the canvas, outside the rectangle the page has yet to draw,
# differ from the machine's picture (RGB).
SAME_OUTSIDE_CHANGE = """(() => {
  const width = Module._vv_frame_width(), height = Module._vv_frame_height();
  const image = vvPage.canvasImage();
  if (image.width !== width || image.height !== height) return -1;
  const shown = image.data;
  const frame = Module.HEAPU8.subarray(Module._vv_frame_pixels(), Module._vv_frame_pixels() + width * height * 4);
  const change = Module._vv_frame_change() >> 2;
  const [left, top, right, bottom] = Module.HEAP32.subarray(change, change + 4);
  let differing = 0;
  for (let y = 0; y < height; ++y)
    for (let x = 0; x < width; ++x) {
      if (x >= left && x < right && y >= top && y < bottom) continue;
      const i = (y * width + x) * 4;
      if (shown[i] !== frame[i] || shown[i + 1] !== frame[i + 1] || shown[i + 2] !== frame[i + 2]) ++differing;
    }
  return differing;
})()"""


def read_png(path):
    """Width, height and RGBA bytes of an 8-bit RGB or RGBA PNG as the PNG writer makes them."""
    with open(path, "rb") as f:
        data = f.read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", path
    pos, idat, header = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    width, height, depth, colour, _, _, interlace = header
    assert depth == 8 and colour in (2, 6) and interlace == 0, "unexpected PNG format in " + path
    channels = 3 if colour == 2 else 4
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        row = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = row[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                row[i] = (row[i] + left) & 255
            elif kind == 2:
                row[i] = (row[i] + up) & 255
            elif kind == 3:
                row[i] = (row[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                row[i] = (row[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        rows.append(bytes(row))
        previous = row
    pixels = b"".join(rows)
    if channels == 3:
        rgba = bytearray(width * height * 4)
        rgba[0::4], rgba[1::4], rgba[2::4] = pixels[0::3], pixels[1::3], pixels[2::3]
        rgba[3::4] = b"\xff" * (width * height)
        pixels = bytes(rgba)
    return width, height, pixels


class Check:
    def __init__(self, args, work):
        self.args = args
        self.work = work
        self.drive = os.path.join(work, "c")
        shutil.copytree(args.demo, self.drive)
        yours = os.path.join(self.drive, "YOURS")
        os.makedirs(yours, exist_ok=True)
        self.dropped = [os.path.join(args.corpus, name) for name in DROPPED]
        for path in self.dropped:
            shutil.copy(path, yours)
        self.server = PageServer(args.web_dir)
        self.browser = Browser()
        self.failures = []

    def native_frame(self, program, script, name):
        """The frame the native headless runner shows at the script's end."""
        script_path = os.path.join(self.work, name + ".txt")
        png = os.path.join(self.work, name + ".png")
        with open(script_path, "w") as f:
            f.write(script + "snap " + png + "\n")
        binary = self.args.vornview if program == "vornview" else self.args.memberlist
        subprocess.run([binary, "--headless", "--script", script_path, "--drive", "C=" + self.drive],
                       check=True, cwd=self.work, stdout=subprocess.DEVNULL)
        return read_png(png)

    def canvas(self):
        value = self.browser.evaluate("vvPage.canvasPixels()")
        return value["width"], value["height"], base64.b64decode(value["rgba"])

    def load(self, query):
        # Each load has its own mark, so the page left from the last load is never taken for it.
        self.loads = getattr(self, "loads", 0) + 1
        mark = "load=%d" % self.loads
        self.browser.navigate(self.server.url + "?" + "&".join(filter(None, [query, mark])))
        self.browser.wait_for("location.search.includes(%r) && window.vvPage && vvPage.state !== 'loading'" % mark,
                              what="the page to load")

    def scripted_frame(self, program, script, files=()):
        """The canvas after the page ran the script in virtual time."""
        self.load("script" + ("&program=memberlist" if program == "memberlist" else ""))
        if files:
            self.browser.set_files("#files", files)
            self.browser.wait_for("vvPage.filesAdded === %d" % len(files), what="the files to arrive")
        self.browser.evaluate("vvPage.runScript(%r)" % script)
        self.browser.wait_for("vvPage.state === 'ended'", timeout=120, what="the script's end")
        return self.canvas()

    def expect_same(self, name, web, native):
        if web[0] != native[0] or web[1] != native[1]:
            self.failures.append("%s: the page shows %dx%d, the native runner %dx%d" % (name, web[0], web[1], *native[:2]))
        elif web[2] != native[2]:
            differing = sum(1 for i in range(0, len(web[2]), 4) if web[2][i:i + 3] != native[2][i:i + 3])
            self.failures.append("%s: %d of %d pixels differ" % (name, differing, web[0] * web[1]))
            with open(os.path.join(self.args.output, name + "-web.rgba"), "wb") as f:
                f.write(web[2])
        print(("FAIL " if self.failures and self.failures[-1].startswith(name) else "ok   ") + name, flush=True)

    def scripted_cases(self):
        cases = [
            ("list", "vornview", LIST, ()),
            ("ansi-80x25", "vornview", OPEN_SKYLINE, ()),
            ("ansi-320x200", "vornview", SKYLINE_320, ()),
            ("rip-dropped", "vornview", YOURS_RIP, self.dropped),
            ("bin-dropped", "vornview", YOURS_BIN, self.dropped),
            ("memberlist-first-scene", "memberlist", INTRO, ()),
        ]
        for name, program, script, files in cases:
            self.expect_same(name, self.scripted_frame(program, script, files), self.native_frame(program, script, name))

    def wait_until_still(self, quiet=1.5, timeout=30):
        """Waits until the page has drawn no new frame for `quiet` seconds."""
        end = time.monotonic() + timeout
        last, since = None, time.monotonic()
        while time.monotonic() < end:
            drawn = self.browser.evaluate("vvPage.framesDrawn")
            if drawn != last:
                last, since = drawn, time.monotonic()
            elif time.monotonic() - since >= quiet:
                return
            time.sleep(0.1)
        raise AssertionError("the page kept drawing new frames")

    def expect_on_screen(self, name):
        """The browser's own picture of the page shows the canvas's pixels: with the canvas at
        its native size for the moment, a screenshot of it equals the canvas."""
        self.browser.evaluate("document.getElementById('screen').style.cssText = "
                              "'position: fixed; left: 0; top: 0; width: auto; aspect-ratio: auto'")
        time.sleep(0.5)
        width, height, canvas = self.canvas()
        clip = dict(x=0, y=0, width=width, height=height, scale=1)
        shot = self.browser.call("Page.captureScreenshot", format="png", clip=clip)
        self.browser.evaluate("document.getElementById('screen').style.cssText = ''")
        path = os.path.join(self.work, name + ".png")
        with open(path, "wb") as f:
            f.write(base64.b64decode(shot["data"]))
        shown = read_png(path)
        differing = sum(1 for i in range(0, len(canvas), 4) if canvas[i:i + 3] != shown[2][i:i + 3])
        if shown[:2] != (width, height) or differing:
            self.failures.append("%s: %d of %d canvas pixels are not on the screen" % (name, differing, width * height))
        print(("FAIL " if self.failures and self.failures[-1].startswith(name) else "ok   ") + name, flush=True)

    def live_keys(self):
        """Keys pressed in the browser reach the program: Down four times and Enter opens SKYLINE.ANS,
        Esc goes back to the list, as in the native run."""
        self.load("")
        self.browser.wait_for("vvPage.firstFrameMs", what="the list screen")
        time.sleep(0.5)
        self.expect_same("live-list", self.canvas(), self.native_frame("vornview", LIST, "live-list"))
        for code, vk in [("ArrowDown", 40)] * 4 + [("Enter", 13)]:
            self.browser.tap(code, vk=vk)
            time.sleep(0.15)
        self.wait_until_still()
        self.expect_same("live-ansi-80x25", self.canvas(), self.native_frame("vornview", OPEN_SKYLINE, "live-ansi"))
        self.expect_on_screen("live-ansi-on-screen")
        virtual_before, wall_before = self.browser.evaluate("vvPage.virtualMs()"), time.monotonic()
        time.sleep(2)
        virtual_after, wall_after = self.browser.evaluate("vvPage.virtualMs()"), time.monotonic()
        ratio = (virtual_after - virtual_before) / 1000 / (wall_after - wall_before)
        if not 0.8 < ratio < 1.2:
            self.failures.append("live clock: %.2f virtual seconds a second" % ratio)
        if self.args.screenshot:
            # The list again, with a file given to the page, in a window of a usual size.
            self.browser.call("Emulation.setDeviceMetricsOverride", width=960, height=800, deviceScaleFactor=1,
                              mobile=False)
            self.browser.tap("Escape", vk=27)
            self.browser.set_files("#files", self.dropped[:1])
            self.browser.wait_for("vvPage.filesAdded === 1", what="the file to arrive")
            time.sleep(1)
            shot = self.browser.call("Page.captureScreenshot", format="png")
            with open(self.args.screenshot, "wb") as f:
                f.write(base64.b64decode(shot["data"]))

    def live_sprites(self):
        """While the idle sprites fly the page puts only the rectangles that changed: the canvas
        still equals the machine's picture everywhere outside the change not yet drawn."""
        self.load("")
        self.browser.wait_for("vvPage.firstFrameMs", what="the list screen")
        time.sleep(6.5)  # the demo pack's idle delay is about 5.5 s
        drawn_before = self.browser.evaluate("vvPage.framesDrawn")
        mismatches = []
        for _ in range(5):
            time.sleep(0.3)
            mismatches.append(self.browser.evaluate(SAME_OUTSIDE_CHANGE))
        flown = self.browser.evaluate("vvPage.framesDrawn") - drawn_before
        if flown < 10:
            self.failures.append("live-sprites: only %d frames drawn in 1.5 s" % flown)
        elif any(mismatches):
            self.failures.append("live-sprites: %s pixels differ from the machine's picture" % mismatches)
        print(("FAIL " if self.failures and self.failures[-1].startswith("live-sprites") else "ok   ") + "live-sprites",
              flush=True)

    def dropped_names(self):
        """The page names given files as the list does (8.3, upper case, aliases) and says
        apart those the list's masks leave out."""
        self.load("")
        self.browser.wait_for("vvPage.firstFrameMs", what="the list screen")
        art = os.path.join(self.work, "harbour night.rip")
        shutil.copy(os.path.join(self.args.demo, "RIP", "HARBOUR.RIP"), art)
        other = os.path.join(self.work, "notes.txt")
        with open(other, "w") as f:
            f.write("not art\n")
        self.browser.set_files("#files", [art, other])
        self.browser.wait_for("vvPage.filesAdded === 2", what="the files to arrive")
        said = self.browser.evaluate("document.getElementById('status').textContent")
        expected = ("In C:\\YOURS\\: HARBOU~1.RIP. "
                    "Not shown by the list (not art it selects, *.VOR *.RIP *.ANS *.BIN): NOTES.TXT.")
        if said != expected:
            self.failures.append("dropped-names: the page says %r, not %r" % (said, expected))
        print(("FAIL " if self.failures and self.failures[-1].startswith("dropped-names") else "ok   ") +
              "dropped-names", flush=True)

    def dropped_archive(self):
        """A dropped ZIP archive is unpacked into C:\\YOURS\\<its name>\\, in its folders; an
        encrypted entry and one whose name climbs out are left out and named."""
        self.load("")
        self.browser.wait_for("vvPage.firstFrameMs", what="the list screen")
        pack = os.path.join(self.work, "pack.zip")
        with zipfile.ZipFile(pack, "w") as z:
            z.writestr(zipfile.ZipInfo("A.ANS"), "\x1b[33mA\r\n" * 40, compress_type=zipfile.ZIP_DEFLATED)
            z.writestr(zipfile.ZipInfo("ART/B.ANS"), "\x1b[34mB\r\n", compress_type=zipfile.ZIP_STORED)
            z.writestr(zipfile.ZipInfo("NOTES.DOC"), "not art\n", compress_type=zipfile.ZIP_DEFLATED)
            z.writestr(zipfile.ZipInfo("SECRET.ANS"), "hidden", compress_type=zipfile.ZIP_STORED)
            z.writestr(zipfile.ZipInfo("../ESCAPE.ANS"), "out", compress_type=zipfile.ZIP_STORED)
        # SECRET.ANS marked encrypted, in its local header and in the central directory.
        data = bytearray(open(pack, "rb").read())
        with zipfile.ZipFile(pack) as z:
            secret = z.getinfo("SECRET.ANS")
        data[secret.header_offset + 6] |= 1
        at = data.find(b"PK\x05\x06")
        start = int.from_bytes(data[at + 16:at + 20], "little")
        while data[start:start + 4] == b"PK\x01\x02":
            length = int.from_bytes(data[start + 28:start + 30], "little")
            if data[start + 46:start + 46 + length] == b"SECRET.ANS":
                data[start + 8] |= 1
            start += 46 + length + int.from_bytes(data[start + 30:start + 32], "little") + \
                int.from_bytes(data[start + 32:start + 34], "little")
        open(pack, "wb").write(bytes(data))
        self.browser.set_files("#files", [pack])
        self.browser.wait_for("vvPage.filesAdded === 3", what="the pack's files to arrive")
        said = self.browser.evaluate("document.getElementById('status').textContent")
        expected = ('pack.zip unpacked into C:\\YOURS\\PACK\\: 3 files, 1 of them not shown by the list (not art '
                    'it selects). Left out of pack.zip: SECRET.ANS (encrypted), ../ESCAPE.ANS (a name with "..").')
        if said != expected:
            self.failures.append("dropped-archive: the page says %r, not %r" % (said, expected))
        print(("FAIL " if self.failures and self.failures[-1].startswith("dropped-archive") else "ok   ") +
              "dropped-archive", flush=True)

    def close(self):
        self.browser.close()
        self.server.close()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--web-dir", required=True)
    parser.add_argument("--vornview", required=True)
    parser.add_argument("--memberlist", required=True)
    parser.add_argument("--demo", required=True)
    parser.add_argument("--corpus", required=True)
    parser.add_argument("--output", default=".", help="where the frames of failed checks go")
    parser.add_argument("--screenshot", help="save a screenshot of the page here")
    args = parser.parse_args()
    for name in ("web_dir", "vornview", "memberlist", "demo", "corpus", "output"):
        setattr(args, name, os.path.abspath(getattr(args, name)))
    if not os.path.exists(os.path.join(args.web_dir, "vornview.wasm")):
        print("no web build in %s (make web); skipped" % args.web_dir)
        return SKIPPED
    if not os.access(CHROMIUM, os.X_OK):
        print("no Chromium at %s; skipped" % CHROMIUM)
        return SKIPPED
    work = tempfile.mkdtemp(prefix="vv-web-test-")
    check = None
    try:
        check = Check(args, work)
        check.scripted_cases()
        check.live_keys()
        check.live_sprites()
        check.dropped_names()
        check.dropped_archive()
    except Exception:
        traceback.print_exc()
        return 1
    finally:
        if check:
            check.close()
        shutil.rmtree(work, ignore_errors=True)
    for failure in check.failures:
        print("FAILED:", failure)
    return 1 if check.failures else 0


if __name__ == "__main__":
    sys.exit(main())
