"""The demo pack's ANSiMation: a city at dusk that draws itself with cursor moves and
colour changes. At Andante (about 960 characters a second) it plays for about 20 seconds,
so the number of printed characters is tuned to that."""
import math
import random

from demo_canvas import ANSIMATION, DARK, FULL, LIGHT, MEDIUM, SQUARE, UPPER, sauce, sgr, write

ANDANTE_PER_SECOND = 960
TARGET_SECONDS = 20
ROWS, COLS = 25, 80


class Stream:
    """ANSI output that positions the cursor before every run of characters, changes the
    colour only when it differs, and counts the printed characters (they alone cost time)."""

    def __init__(self):
        self.out = bytearray(b"\x1b[0m\x1b[2J")
        self.colour = (7, 0)
        self.at = None
        self.printed = 0

    def put(self, row, col, ch, fg, bg):
        # The last cell of the bottom row is never written: the wrap after it would add
        # a line below the picture.
        if not (0 <= row < ROWS and 0 <= col < COLS) or (row, col) == (ROWS - 1, COLS - 1):
            return
        if self.at != (row, col):
            self.out += b"\x1b[%d;%dH" % (row + 1, col + 1)
        if (fg, bg) != self.colour:
            self.out += sgr(fg, bg)
            self.colour = (fg, bg)
        self.out.append(ch)
        self.printed += 1
        self.at = (row, col + 1) if col + 1 < COLS else None


def sky_colour(row, phase):
    """The sky of one row at a phase from day (0) to night (3): background, shade, light."""
    skies = [
        [(1, 0x20, 9), (1, LIGHT, 11), (3, LIGHT, 11), (3, MEDIUM, 15)],
        [(1, LIGHT, 5), (5, LIGHT, 12), (4, MEDIUM, 14), (6, DARK, 14)],
        [(0, LIGHT, 1), (1, LIGHT, 5), (5, MEDIUM, 4), (4, LIGHT, 12)],
        [(0, 0x20, 0), (0, 0x20, 0), (0, LIGHT, 1), (1, LIGHT, 5)],
    ]
    band = skies[phase][min(3, row * 4 // 20)]
    bg, glyph, fg = band
    return glyph, fg, bg


def buildings(rnd):
    """Left edge, width and height of each building of the skyline."""
    out, x = [], 0
    while x < COLS:
        w = rnd.randrange(4, 10)
        out.append((x, min(w, COLS - x), rnd.randrange(5, 15)))
        x += w
    return out


def city():
    s = Stream()
    rnd = random.Random(1997)
    horizon = 20
    ground = ROWS - 2
    # Four skies, each wiped in a different way: columns from the left, rows from the
    # top, rings from the centre, and random columns like rain.
    orders = []
    orders.append([(r, c) for c in range(COLS) for r in range(horizon)])
    orders.append([(r, c if r % 2 == 0 else COLS - 1 - c) for r in range(horizon) for c in range(COLS)])
    ring = sorted(((r, c) for r in range(horizon) for c in range(COLS)),
                  key=lambda p: math.hypot((p[1] - 40) / 2.0, p[0] - horizon))
    orders.append(ring)
    columns = list(range(COLS))
    rnd.shuffle(columns)
    orders.append([(r, c) for c in columns for r in range(horizon)])
    for phase, order in enumerate(orders):
        for r, c in order:
            glyph, fg, bg = sky_colour(r, phase)
            s.put(r, c, glyph, fg, bg)
    # Stars come out one by one, dim first and then bright.
    stars = [(rnd.randrange(10), rnd.randrange(COLS)) for _ in range(60)]
    for r, c in stars:
        s.put(r, c, 0xFA, 8, 0)
    for r, c in stars[::2]:
        s.put(r, c, ord("*") if rnd.random() < 0.3 else 0xF9, 15, 0)
    # The moon, drawn from the rim inwards.
    moon = sorted(((r, c) for r in range(1, 8) for c in range(58, 76)
                   if math.hypot((c - 66) / 2.0, r - 4) < 3.3 and math.hypot((c - 69) / 2.0, r - 3.5) >= 2.8),
                  key=lambda p: -math.hypot((p[1] - 66) / 2.0, p[0] - 4))
    for r, c in moon:
        s.put(r, c, FULL, 15 if c < 64 else 7, 0)
    # The skyline rises from the ground, each building row by row.
    blocks = buildings(rnd)
    for x, w, h in blocks:
        for k in range(h):
            r = ground - k
            for c in range(x, x + w):
                s.put(r, c, FULL if k < h - 1 else UPPER, 8, 0)
    # Windows light up at random, some flicker off again.
    windows = [(ground - k, c) for x, w, h in blocks for k in range(1, h - 1, 2)
               for c in range(x + 1, x + w - 1, 2)]
    rnd.shuffle(windows)
    for r, c in windows:
        s.put(r, c, SQUARE, rnd.choice([14, 14, 6, 15]), 0)
    for r, c in windows[::4]:
        s.put(r, c, SQUARE, 0, 0)
    # A marquee runs along the bottom row until the time is up.
    text = "   good night from the demo pack  \xfa  press any key to leave   "
    colours = [9, 11, 15, 11, 9, 3]
    frame = 0
    budget = ANDANTE_PER_SECOND * TARGET_SECONDS
    while s.printed + COLS - 1 <= budget:
        for c in range(COLS - 1):
            ch = text[(c + frame) % len(text)]
            s.put(ROWS - 1, c, ord(ch), colours[(c // 4 + frame) % len(colours)], 1)
        frame += 1
    s.out += b"\x1b[0m"
    return bytes(s.out), s.printed


def save_all():
    data, printed = city()
    assert abs(printed - ANDANTE_PER_SECOND * TARGET_SECONDS) < COLS
    write("ANSI/DUSK.ANS", data + b"\x1a" + sauce("City at dusk, an ANSiMation", "Quill", "19960912",
                                                      len(data), 80, ROWS, file_type=ANSIMATION))
