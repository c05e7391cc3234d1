"""The demo pack's binary-text pictures: a 160-column panorama with its width in SAUCE, a
screen without SAUCE (the viewer asks for its width), and a tower over 65520 bytes, which
the viewer keeps as a chain of lines."""
import math
import random

from demo_canvas import DARK, FULL, LIGHT, LOWER, MEDIUM, SQUARE, UPPER, Canvas, Pixels, sauce, write

BIN_DATA_TYPE = 5


def save(name, canvas, title, author, date, ice=False):
    """With SAUCE: the file-type byte holds half the width."""
    data = canvas.binary()
    write(name, data + b"\x1a" + sauce(title, author, date, len(data), canvas.width, canvas.height,
                                       file_type=canvas.width // 2, data_type=BIN_DATA_TYPE, ice=ice))


BAYER = [[0, 2], [3, 1]]


def dither(x, y):
    return (BAYER[y % 2][x % 2] + 0.5) / 4


def pick(colours, t, x, y):
    """One colour of a ramp at t (0 to 1): flat bands, dithered only near each edge."""
    pos = max(0.0, min(0.999, t)) * (len(colours) - 1)
    i = int(pos)
    return colours[i + 1] if pos - i > 0.6 + 0.35 * dither(x, y) else colours[i]


def panorama():
    """A 160-column coast from day on the left to night on the right, to pan across."""
    px = Pixels(100, 160)
    rnd = random.Random(160)
    horizon = 66
    skies = [[9, 11, 11, 15], [1, 5, 13, 12, 14], [0, 0, 1, 1]]
    seas = [[3, 3, 11], [1, 5, 13], [0, 0, 1]]
    for x in range(160):
        for y in range(100):
            # Day, dusk and night, each edge dithered over four pixels.
            k = sum(1 for edge in (50, 108) if x + 4 * dither(x, y) > edge)
            if y < horizon:
                px.set(x, y, pick(skies[k], y / horizon, x, y))
            else:
                px.set(x, y, pick(seas[k], 1 - (y - horizon) / 40.0, x, y))
    # The sun by day, low over the sea at dusk, the moon by night.
    for y in range(100):
        for x in range(160):
            if math.hypot(x - 22, y - 18) < 7:
                px.set(x, y, 15 if math.hypot(x - 22, y - 18) < 4 else 14)
            if math.hypot(x - 80, y - horizon) < 9 and y < horizon:
                px.set(x, y, 14 if math.hypot(x - 80, y - horizon) < 6 else 12)
            if math.hypot(x - 140, y - 16) < 6 and math.hypot(x - 143, y - 14) >= 5:
                px.set(x, y, 15 if x < 140 else 7)
    # The sun's path on the water at dusk.
    for y in range(horizon, 100):
        half = 3 + (y - horizon) // 3
        for x in range(80 - half, 80 + half):
            if (x + y) % 3 == 0 and rnd.random() < 0.7:
                px.set(x, y, 14 if y < horizon + 12 else 12)
    for _ in range(50):
        x, y = rnd.randrange(112, 160), rnd.randrange(40)
        if px.get(x, y) in (0, 1):
            px.set(x, y, rnd.choice([7, 15, 8]))
    # Headlands: green by day, dark by night, and a lighthouse on the last one.
    lands = [(0, 40, 52, 2, 10), (110, 160, 50, 0, 8)]
    for x0, x1, top, body, edge in lands:
        for x in range(x0, x1):
            h = top + 6 * math.sin((x - x0) / 7.0) + 3 * math.sin((x - x0) / 2.5)
            if x - x0 < 6:
                h += (6 - (x - x0)) * 2
            if x1 - x < 6 and x1 < 160:
                h += (6 - (x1 - x)) * 2
            for y in range(int(h), horizon + 2):
                px.set(x, y, edge if y - h < 1.5 else body)
    for y in range(34, 54):
        for x in range(116, 120):
            px.set(x, y, 15 if (y // 4) % 2 else 12)
    for x in range(115, 121):
        px.set(x, 33, 8)
        px.set(x, 32, 14)
    for x in range(121, 160):
        for y in range(32 - (x - 121) // 6, 33 + (x - 121) // 6):
            if (x + y) % 2 == 0 and px.get(x, y) in (0, 1):
                px.set(x, y, 14)
    c = px.canvas(ice=True)
    for hx in (128, 138, 150):
        c.fill(hx, 27, hx + 5, 32, FULL, 8, 0)
        c.put(hx + 2, 29, SQUARE, 14, 8)
    c.text(2, 48, " pan with the arrow keys \x1a ", 15, 1)
    c.text(150, 49, "nyx/vv", 8)
    return c


def tiles():
    """An 80-column test card without SAUCE: answer the width prompt with 80."""
    c = Canvas(80, 25)
    for y in range(25):
        for x in range(80):
            k = (x // 10 + y // 5) % 8
            c.put(x, y, [0x20, LIGHT, MEDIUM, DARK][(x + y) % 4] if k else 0x20, k + 8, k)
    c.fill(20, 8, 60, 17, 0x20, 15, 0)
    for x in range(20, 60):
        c.put(x, 8, 0xCD, 15, 0)
        c.put(x, 16, 0xCD, 15, 0)
    for y in range(9, 16):
        c.put(20, y, 0xBA, 15, 0)
        c.put(59, y, 0xBA, 15, 0)
    for (x, y), ch in {(20, 8): 0xC9, (59, 8): 0xBB, (20, 16): 0xC8, (59, 16): 0xBC}.items():
        c.put(x, y, ch, 15, 0)
    c.text(26, 10, "a binary screen with no SAUCE", 14, 0)
    c.text(27, 12, "the viewer asked for a width:", 7, 0)
    c.text(30, 13, "80 columns make it right", 7, 0)
    c.text(31, 14, "(try 78 or 82 too)", 8, 0)
    c.text(71, 24, " quill/vv ", 15, 0)
    return c


def tower():
    """420 lines of a tower, too big for one 65520-byte block: scrolled line by line."""
    height = 420
    c = Canvas(80, height)
    rnd = random.Random(420)
    for y in range(height):
        t = y / height
        for x in range(80):
            bg = 1 if t < 0.45 else 0
            c.put(x, y, 0x20, 7, bg)
        if rnd.random() < 0.3:
            c.put(rnd.randrange(80), y, 0xFA, 15 if t < 0.45 else 7, c.get(0, y)[2])
    left, right = 28, 52
    for y in range(20, height - 6):
        for x in range(left, right):
            shade = (x - left) / (right - left)
            glyph = FULL if shade < 0.55 else DARK if shade < 0.8 else MEDIUM
            c.put(x, y, glyph, 7, 8 if glyph != FULL else 0)
        c.put(left - 1, y, 0xDD, 8, c.get(left - 1, y)[2])
        if y % 12 == 0:
            for x in range(left - 2, right + 2):
                c.put(x, y, UPPER, 15, c.get(x, y)[2])
        if y % 6 == 3:
            for x in range(left + 3, right - 3, 5):
                lit = rnd.random() < 0.5
                c.put(x, y, SQUARE, 14 if lit else 8, 0)
                c.put(x + 1, y, SQUARE, 14 if lit else 8, 0)
        if y % 60 == 30:
            c.text(right + 4, y, "floor %d" % ((height - 6 - y) // 6), 11, c.get(right + 4, y)[2])
    # The spire.
    for y in range(4, 20):
        half = (y - 4) * (right - left) // 32
        for x in range(40 - half, 40 + half + 1):
            c.put(x, y, FULL, 12 if x < 40 else 4, c.get(x, y)[2])
    c.put(40, 3, 0x04, 14, c.get(40, 3)[2])
    for y in range(height - 6, height):
        for x in range(80):
            c.put(x, y, LOWER if y == height - 6 else FULL, 2, 0)
    c.text(2, 1, "the tower: hold Down", 15, 1)
    c.text(2, height - 2, "ground floor", 15, 2)
    c.text(70, height - 1, "marrow/vv", 15, 2)
    return c


def save_all():
    save("BIN/PANORAMA.BIN", panorama(), "Coast from day to night, 160 wide", "Nyx", "19961101",
         ice=True)
    write("BIN/NOSAUCE.BIN", tiles().binary())
    t = tower()
    assert len(t.binary()) >= 65520
    save("BIN/TOWER.BIN", t, "The tower, 420 lines", "Marrow", "19961108")
