#!/usr/bin/env python3
"""The web page's figures in headless Chromium: time to the list screen, the renderer's CPU
over SECONDS each at the list, with the idle sprites, at a waiting screen and in memberlist,
how well the virtual clock keeps real time, and the page's size.

    bench/web_measure.py [WEB_DIR]     (default build/web, from make web)"""
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "web"))
from browser import Browser, PageServer  # noqa: E402

SECONDS = float(os.environ.get("SECONDS_MEASURED", "10"))
TICK = os.sysconf("SC_CLK_TCK")


def cpu_seconds(pids):
    total = 0
    for pid in pids:
        try:
            with open("/proc/%d/stat" % pid) as f:
                fields = f.read().rsplit(")", 1)[1].split()
            total += int(fields[11]) + int(fields[12])
        except OSError:
            pass
    return total / TICK


def all_pids(browser):
    return [browser.process.pid] + [int(p) for p in os.listdir("/proc") if p.isdigit() and browser._descends(int(p))]


def measure(browser, name, seconds):
    renderers, everything = browser.renderer_pids(), all_pids(browser)
    clock_before = browser.evaluate("[performance.now(), vvPage.virtualMs(), vvPage.runs, vvPage.runMs, vvPage.framesDrawn]")
    renderer_before, all_before = cpu_seconds(renderers), cpu_seconds(everything)
    time.sleep(seconds)
    renderer_after, all_after = cpu_seconds(renderers), cpu_seconds(everything)
    clock_after = browser.evaluate("[performance.now(), vvPage.virtualMs(), vvPage.runs, vvPage.runMs, vvPage.framesDrawn]")
    wall = (clock_after[0] - clock_before[0]) / 1000
    virtual = (clock_after[1] - clock_before[1]) / 1000
    runs, run_ms, drawn = (clock_after[i] - clock_before[i] for i in (2, 3, 4))
    print("%-24s renderer %5.1f %% of a core, whole browser %5.1f %%; virtual clock %.3f s in %.3f s (%+.2f %%); "
          "%.0f runs/s of %.2f ms, %.0f frames drawn/s" % (
              name, 100 * (renderer_after - renderer_before) / seconds, 100 * (all_after - all_before) / seconds,
              virtual, wall, 100 * (virtual - wall) / wall, runs / wall, run_ms / max(runs, 1), drawn / wall), flush=True)


def load(browser, server, query=""):
    browser.navigate(server.url + query)
    browser.wait_for("window.vvPage && vvPage.firstFrameMs", what="the first frame")
    return browser.evaluate("vvPage.firstFrameMs")


def main():
    web_dir = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build/web")
    files = [os.path.join(web_dir, f) for f in os.listdir(web_dir)]
    print("page files: %.2f MB (%s)" % (sum(os.path.getsize(f) for f in files) / 1e6,
                                        ", ".join("%s %d kB" % (os.path.basename(f), os.path.getsize(f) // 1000)
                                                  for f in sorted(files))))
    server, browser = PageServer(web_dir), Browser()
    try:
        firsts = [load(browser, server, "?first=%d" % i) for i in range(3)]
        print("list screen on the canvas %s ms after the page's navigation started" %
              " / ".join("%.0f" % ms for ms in firsts))
        # The demo pack's idle delay is 100 ticks (about 5.5 s): the sprites fly after it, and a
        # key (Up on the first entry moves nothing) lets the list wait quietly again that long.
        load(browser, server, "?list")
        time.sleep(7)
        measure(browser, "vornview idle sprites", SECONDS)
        browser.tap("ArrowUp", vk=38)
        time.sleep(0.5)
        measure(browser, "vornview at the list", min(SECONDS, 4.5))
        browser.tap("F1", vk=112)
        time.sleep(1)
        measure(browser, "vornview help (waiting)", SECONDS)
        load(browser, server, "?program=memberlist")
        time.sleep(1)
        measure(browser, "memberlist", SECONDS)
    finally:
        browser.close()
        server.close()


if __name__ == "__main__":
    main()
