#!/usr/bin/env python3
"""Generates the demo art pack in demo/: the first ANSI pictures and the pack's
VORNVIEW.CFG here, the other pictures from demo_ansi.py (tall, iCE, 50-line, shades),
demo_ansimation.py, demo_rip.py and demo_bin.py in the folders ANSI, RIP and BIN, and
the icon's binary text in assets/ from demo_icon.py, and the list of the pack's files in
tools/demo_pack_files.txt. Every file but one carries a SAUCE
record (demo_canvas.py); BIN/NOSAUCE.BIN has none on purpose.

Run from anywhere: python3 tools/make_demo_pack.py. The output is deterministic."""
import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from demo_canvas import *  # noqa: E402,F403
import demo_ansi  # noqa: E402
import demo_ansimation  # noqa: E402
import demo_bin  # noqa: E402
import demo_icon  # noqa: E402
import demo_rip  # noqa: E402

PACK_LIST = os.path.join(os.path.dirname(os.path.abspath(__file__)), "demo_pack_files.txt")


def sunset():
    c = Canvas(80, 25)
    horizon = 14
    rnd = random.Random(1996)
    stops = [(0, 1), (1, 5), (5, 4), (4, 6), (6, 14)]
    for y in range(horizon):
        for x in range(80):
            wobble = 0.05 * math.sin(x / 6.0 + y * 1.3) + 0.04 * math.sin(x / 2.7)
            gradient(c, x, y, (y + 0.5) / horizon + wobble, stops)
    # Long thin clouds in dark magenta across the red part of the sky: a row of lower
    # halves over a longer row of upper halves.
    for cy, x0, x1 in [(5, 4, 31), (7, 47, 76), (9, 8, 22), (3, 54, 66)]:
        for x in range(x0 + 3, x1 - 3):
            c.put(x, cy, LOWER, 5, c.get(x, cy)[2])
        for x in range(x0, x1):
            c.put(x, cy + 1, UPPER, 5, c.get(x, cy + 1)[2])
    # The sun on the horizon, bright in the middle.
    sx, sy, r = 40, horizon, 7.0
    for y in range(horizon):
        for x in range(80):
            d = math.hypot((x - sx) / 2.0, (y - sy + 0.5))
            if d < r - 1.2:
                c.put(x, y, FULL, 15 if d < r - 4.5 else 14)
            elif d < r:
                ch, fg, bg = c.get(x, y)
                c.put(x, y, DARK if d < r - 0.6 else MEDIUM, 14, bg if bg != 0 else 6)
    # The sea: short ripples, and the sun's reflection widening towards the viewer.
    for y in range(horizon, 25):
        depth = (y - horizon) / (25 - horizon)
        x = rnd.randrange(6)
        while x < 80:
            run = rnd.randrange(2, 6)
            for i in range(run):
                c.put(x + i, y, 0xC4, 9 if rnd.random() < 0.8 else 11, 1)
            x += run + rnd.randrange(4, 14)
        half = 3 + depth * 9
        for x in range(80):
            c.put(x, y, c.get(x, y)[0], c.get(x, y)[1], 1)
            off = abs(x - sx) / half
            if off < 1 and rnd.random() < 0.85 - off * 0.6:
                glyph = rnd.choice([0xC4, 0xCD, UPPER, LOWER, 0xC4])
                colour = 15 if off < 0.25 else 14 if off < 0.6 else 6
                c.put(x, y, glyph, colour, 1)
    for x in range(80):
        c.put(x, horizon, 0xC4 if abs(x - sx) > 8 else 0xCD, 11 if abs(x - sx) > 8 else 15, 1)
    # A small sailboat against the light.
    boat = {(61, horizon - 3): FULL, (60, horizon - 2): LOWER, (61, horizon - 2): FULL,
            (59, horizon - 1): LOWER, (60, horizon - 1): FULL, (61, horizon - 1): FULL, (62, horizon - 1): 0xB3}
    for (x, y), glyph in boat.items():
        c.put(x, y, glyph, 0, c.get(x, y)[2])
    for x in range(57, 65):
        c.put(x, horizon, UPPER if 57 < x < 64 else LOWER, 0, 1)
    c.text(70, 24, "nyx/vv", 8, 1)
    return c


def skyline():
    c = Canvas(80, 30)
    rnd = random.Random(42)
    ground = 27
    for y in range(ground):
        for x in range(80):
            t = y / ground
            if t > 0.55:
                shade(c, x, y, (t - 0.55) * 1.2 + 0.03 * math.sin(x / 4.0), 0, 1)
    for _ in range(90):
        x, y = rnd.randrange(80), rnd.randrange(16)
        c.put(x, y, rnd.choice([DOT, DOT, SMALLDOT, ord("."), ord("*"), ord("+")]), rnd.choice([7, 15, 8, 11, 7]), 0)
    # A crescent moon.
    for y in range(1, 8):
        for x in range(58, 74):
            outer = math.hypot((x - 66) / 2.0, y - 4) < 3.3
            inner = math.hypot((x - 68.5) / 2.0, y - 3.6) < 2.9
            if outer and not inner:
                c.put(x, y, FULL, 15 if x < 64 else 7, 0)
    # Buildings from left to right, each with its own height and lit windows.
    x = 0
    tallest = (0, 0)
    while x < 80:
        w = rnd.randrange(5, 11)
        h = rnd.randrange(7, 19)
        top = ground - h
        if h > tallest[1]:
            tallest = (x + w // 2, h)
        for bx in range(x, min(80, x + w)):
            for by in range(top, ground):
                c.put(bx, by, FULL, 8, 0)
        for by in range(top + 1, ground - 1, 2):
            for bx in range(x + 1, min(80, x + w - 1), 2):
                if rnd.random() < 0.38:
                    c.put(bx, by, SQUARE, rnd.choice([14, 14, 6, 15]), 0)
                else:
                    c.put(bx, by, SQUARE, 0, 0)
        if rnd.random() < 0.5:
            for bx in range(x, min(80, x + w)):
                c.put(bx, top, UPPER, 7, 0)
        x += w + rnd.randrange(0, 2)
    ax, ah = tallest
    for y in range(ground - ah - 3, ground - ah):
        c.put(ax, y, 0xB3, 7, 0)
    c.put(ax, ground - ah - 4, 0x04, 12, 0)
    for y in range(ground, 30):
        for x in range(80):
            c.put(x, y, UPPER if y == ground else 0x20, 8, 0 if y == ground else 0)
    for x in range(3, 80, 12):
        c.put(x, ground - 2, 0xDA, 7, 0)
        c.put(x, ground - 1, 0xB3, 7, 0)
        c.put(x + 1, ground - 2, 0x0F, 14, 0)
    c.text(2, 29, "midnight city", 8)
    c.text(70, 29, "quill/vv", 8)
    return c


# A chunky font: six rows, ## marks a full cell.
LOGO_FONT = {
    "V": ["##    ##", "##    ##", "##    ##", " ##  ## ", "  ####  ", "   ##   "],
    "O": [" ###### ", "##    ##", "##    ##", "##    ##", "##    ##", " ###### "],
    "R": ["####### ", "##    ##", "####### ", "##  ##  ", "##   ## ", "##    ##"],
    "N": ["##    ##", "###   ##", "####  ##", "## ## ##", "##  ####", "##   ###"],
    "I": ["######", "  ##  ", "  ##  ", "  ##  ", "  ##  ", "######"],
    "E": ["########", "##      ", "######  ", "##      ", "##      ", "########"],
    "W": ["##      ##", "##      ##", "##  ##  ##", "##  ##  ##", " ## ## ## ", "  ##  ##  "],
}


def welcome():
    c = Canvas(80, 25)
    for x in range(80):
        c.put(x, 0, 0xCD, 1, 0)
        c.put(x, 24, 0xCD, 1, 0)
    for y in range(25):
        c.put(0, y, 0xBA, 1, 0)
        c.put(79, y, 0xBA, 1, 0)
    for (x, y), ch in {(0, 0): 0xC9, (79, 0): 0xBB, (0, 24): 0xC8, (79, 24): 0xBC}.items():
        c.put(x, y, ch, 9, 0)
    word = "VORNVIEW"
    widths = [len(LOGO_FONT[ch][0]) + 1 for ch in word]
    x0 = (80 - sum(widths) + 1) // 2
    top = 4
    ramp = [(15, FULL), (11, FULL), (11, FULL), (3, FULL), (3, FULL), (9, FULL)]
    # The shadow first, one cell down and right, then the letters over it.
    for layer in ("shadow", "face"):
        x = x0
        for ch, w in zip(word, widths):
            for dy, row in enumerate(LOGO_FONT[ch]):
                for dx, mark in enumerate(row):
                    if mark != "#":
                        continue
                    if layer == "shadow":
                        c.put(x + dx + 1, top + dy + 1, MEDIUM, 1, 0)
                    else:
                        fg, glyph = ramp[dy]
                        c.put(x + dx, top + dy, glyph, fg, 0)
            x += w
    c.text(x0, top + 7, "-" * (sum(widths) - 1), 1)
    lines = [
        (14, "text art browser  \xfa  demo pack", 9),
        (16, "Browse with the arrow keys, open a picture with Enter.", 7),
        (17, "F2 to F7 choose how pictures are shown; F1 shows help.", 7),
        (19, "More in the folders ANSI, RIP and BIN; [..] leads back.", 8),
        (20, "Titles and authors come from each file's SAUCE record.", 8),
    ]
    for y, text, fg in lines:
        c.text((80 - len(text)) // 2, y, text, fg)
    c.text(62, 23, "marrow/vv '96", 8)
    return c


def mountains():
    px = Pixels(50)
    bands = [(0, 8, 0), (8, 18, 1), (18, 26, 9), (26, 34, 11)]
    for y in range(50):
        for x in range(80):
            colour = 11
            for top, bottom, c in bands:
                if top <= y < bottom:
                    colour = c
            # Checkerboard dither across each band edge.
            for top, bottom, c in bands[1:]:
                if top - 2 <= y < top and (x + y) % 2 == 0:
                    colour = c
            px.set(x, y, colour)

    def ridge(x, peaks, base):
        return min(base - h + abs(x - p) * s for p, h, s in peaks)

    far = [(9, 24, 1.0), (27, 19, 0.8), (47, 27, 1.1), (66, 21, 0.9), (82, 16, 1.0)]
    near = [(-2, 10, 0.5), (18, 13, 0.7), (38, 9, 0.5), (58, 14, 0.6), (77, 11, 0.6)]
    for x in range(80):
        top = ridge(x, far, 38)
        peak = min(far, key=lambda q: abs(x - q[0]))
        lit = x <= peak[0]
        for y in range(max(0, int(top)), 44):
            depth = y - top
            if depth < 4 and top < 24:
                colour = 15 if lit else 7
            else:
                colour = 7 if lit else 8
            px.set(x, y, colour)
        top = ridge(x, near, 44)
        peak = min(near, key=lambda q: abs(x - q[0]))
        for y in range(max(0, int(top)), 44):
            px.set(x, y, 10 if y - top < 1 else 2)
    # A lake below the hills, with the far snow in it.
    for y in range(44, 50):
        for x in range(80):
            px.set(x, y, 1)
    c = px.canvas()
    rnd = random.Random(7)
    for y in range(22, 25):
        for x in range(80):
            if rnd.random() < 0.18:
                c.put(x, y, 0xC4, rnd.choice([9, 9, 11, 15]), 1)
    for x in range(80):
        cy = int(ridge(x, near, 44)) // 2
        if rnd.random() < 0.3 and 1 < cy < 22:
            c.put(x, cy - 1, SPADE, 2, c.get(x, cy - 1)[2])
    for x, y in [(4, 1), (15, 2), (29, 0), (36, 3), (52, 1), (61, 2), (73, 0), (78, 3)]:
        c.put(x, y, rnd.choice([DOT, ord("."), ord("*")]), 15, 0 if y < 4 else 1)
    c.text(2, 24, "snow on the ridge", 9, 1)
    c.text(73, 24, "nyx/vv", 11, 1)
    return c


def plasma():
    c = Canvas(80, 25)
    levels = [
        (0, 1, LIGHT), (0, 1, MEDIUM), (1, 9, LIGHT), (1, 9, MEDIUM), (1, 11, MEDIUM), (3, 11, LIGHT),
        (3, 15, LIGHT), (3, 13, MEDIUM), (5, 13, LIGHT), (5, 12, MEDIUM), (4, 12, LIGHT), (4, 14, MEDIUM),
        (6, 14, LIGHT), (6, 14, DARK), (6, 15, MEDIUM), (4, 12, DARK),
    ]
    for y in range(25):
        for x in range(80):
            v = (math.sin(x / 8.0) + math.sin(y / 3.5) + math.sin((x + y * 2) / 11.0)
                 + math.sin(math.hypot(x - 40, (y - 12) * 2.2) / 5.0))
            i = int((v + 4) / 8 * len(levels) * 2) % len(levels)
            bg, fg, ch = levels[i]
            c.put(x, y, ch, fg, bg)
    label = " plasma field "
    c.text((80 - len(label)) // 2, 12, label, 15, 0)
    return c


def config():
    lines = [
        "; VORNVIEW.CFG for the demo pack: vornview reads it from the current folder, or",
        "; else from the first folder of PATH that has one. It never writes it back.",
        ";",
        "; A line that starts with a semicolon is a comment and is not counted. The other",
        "; lines are counted from the top, and the count alone says what a line sets: the",
        "; words before each value are only labels. Each value stands at a fixed column",
        "; (counted from 0), so keep the labels as long as they are here.",
        ";",
        "; Lines 1 to 4: the four file masks of the list, from column 6, up to 12",
        "; characters each; an empty value drops that mask. A mask given on the command",
        "; line replaces the fourth.",
        "Mask1=*.VOR",
        "Mask2=*.RIP",
        "Mask3=*.ANS",
        "Mask4=*.BIN",
        "; Line 5, column 4: resolution 1-6 = 80x25, 80x50, 320x200, 320 wide, 640x480,",
        "; 640 wide (F2 or keypad 1-6 while the list is up).",
        "Rez=1",
        "; Line 6, column 6: N (as in ON) starts in Ansimation, anything else in",
        "; Scrollback (F5 or keypad 7).",
        "Anim OFF",
        "; Line 7, column 6: F (as in OFF) turns autoscroll off, anything else on (F4 or",
        "; keypad 9).",
        "Auto ON",
        "; Line 8, column 6: speed 1-5 = Presto, Allegro, Andante, Adagio, Largo, for",
        "; Ansimation and autoscroll (F6, keypad + and -). At Andante the pack's",
        "; ANSiMation, ANSI\\DUSK.ANS, plays for about 20 seconds.",
        "Speed=3",
        "; Line 9, column 6: colour option 1-4 = Normal, iCEColor, Ascii, Grayscale (F7",
        "; or keypad *).",
        "Color=2",
        "; Line 10, column 8: N (as in ON) obeys the 50-line hint of a SAUCE record,",
        "; which shows such a file in 80x50 or a wide mode.",
        "50Line ON",
        "; Line 11, column 8: N (as in ON) plays the idle animation on the list screen.",
        "Sprite ON",
        "; Line 12, column 7: timer ticks (18 a second) without a key before the idle",
        "; animation starts; read only when line 11 turned it on.",
        "Delay: 100",
    ]
    write("VORNVIEW.CFG", "".join(line + "\r\n" for line in lines).encode("ascii"))


def main():
    os.makedirs(DEMO, exist_ok=True)
    save("WELCOME.ANS", welcome(), "Welcome to the demo pack", "Marrow", "19960412")
    save("SUNSET.ANS", sunset(), "Sunset over the bay", "Nyx", "19960503")
    save("SKYLINE.ANS", skyline(), "Midnight city", "Quill", "19960611")
    save("ANSI/MOUNTAIN.ANS", mountains(), "Snow on the ridge", "Nyx", "19960720")
    save("ANSI/PLASMA.ANS", plasma(), "Plasma field", "Marrow", "19960802")
    save("ANSI/DEPTHS.ANS", demo_ansi.depths(), "A dive, 240 lines deep", "Quill", "19960815")
    save("ANSI/CANDY.ANS", demo_ansi.candy(), "Candy stripes in iCE colours", "Marrow", "19960822",
         ice=True)
    save("ANSI/AURORA.ANS", demo_ansi.aurora(), "Northern lights, 50 lines", "Nyx", "19960830",
         fifty_lines=True)
    save("ANSI/SHADES.ANS", demo_ansi.blends(), "Shades: colour pairs to blend", "Quill", "19960904")
    demo_ansimation.save_all()
    demo_rip.save_all()
    demo_bin.save_all()
    demo_icon.save()
    config()
    # What make install installs as the pack: these files and nothing else that demo/ holds.
    with open(PACK_LIST, "w") as f:
        f.write("# The demo pack's files, written by tools/make_demo_pack.py; make install installs these.\n")
        f.write("".join(name + "\n" for name in sorted(WRITTEN)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
