"""The demo pack's ANSI pictures that show the viewer's options: a tall dive for the
scrollback, bright iCE backgrounds, a 50-line picture and a chart of shaded colour pairs
for the blends of the 320 x 200 views."""
import math
import random

from demo_canvas import (Canvas, Pixels, DARK, DOT, FULL, LIGHT, LOWER, MEDIUM, SMALLDOT, UPPER,
                         shade)


def ramp(canvas, x, y, t, colours):
    """A smooth colour ramp: t from 0 to 1 walks the colours, each step dithered from one
    to the next; of each neighbouring pair the dark one (0 to 7) is the background."""
    t = max(0.0, min(1.0, t))
    pos = t * (len(colours) - 1)
    i = min(int(pos), len(colours) - 2)
    a, b = colours[i], colours[i + 1]
    f = pos - i
    if a < 8:
        shade(canvas, x, y, f, a, b)
    else:
        shade(canvas, x, y, 1 - f, b, a)


def depths():
    """240 lines from a night sky down to the sea floor, with depth marks on the right."""
    height = 240
    c = Canvas(80, height)
    rnd = random.Random(240)
    sea = 60
    # The sky: black to blue to a pale dawn over the sea.
    for y in range(sea):
        for x in range(80):
            wobble = 0.012 * math.sin(x / 5.0 + y)
            ramp(c, x, y, y / sea + wobble, [0, 0, 1, 5, 13])
    for _ in range(70):
        x, y = rnd.randrange(80), rnd.randrange(22)
        c.put(x, y, rnd.choice([DOT, SMALLDOT, ord("."), ord("*")]), rnd.choice([7, 15, 8]), 0)
    # Clouds: lumps of light shade.
    for cx, cy, w in [(14, 30, 16), (52, 26, 22), (68, 38, 12), (30, 44, 18)]:
        for y in range(cy - 2, cy + 2):
            half = w * math.sqrt(max(0.0, 1 - ((y - cy + 0.5) / 2.2) ** 2)) / 2
            for x in range(int(cx - half), int(cx + half)):
                bg = c.get(x % 80, y)[2]
                c.put(x, y, MEDIUM if abs(x - cx) < half - 2 else LIGHT, 15 if y < cy else 7, bg)
    # The sun rising at the horizon.
    for y in range(sea - 5, sea):
        for x in range(80):
            d = math.hypot((x - 58) / 2.0, y - sea)
            if d < 5:
                c.put(x, y, FULL, 15 if d < 3 else 14)
    # The surface: waves in bright cyan.
    for x in range(80):
        c.put(x, sea, 0xF7 if x % 3 else 0x7E, 11, 3)
    # A small boat riding the waves.
    for dx, ch in enumerate([0xDC, 0xDB, 0xDB, 0xDB, 0xDB, 0xDB, 0xDC]):
        c.put(20 + dx, sea - 1, ch, 6, c.get(20 + dx, sea - 1)[2])
    c.put(23, sea - 3, 0xB3, 7)
    c.put(23, sea - 2, 0xB3, 7)
    c.put(24, sea - 3, 0x10, 12)
    # The water: from cyan to blue to black, in light shades.
    for y in range(sea + 1, height):
        t = (y - sea) / (height - sea)
        for x in range(80):
            ramp(c, x, y, t + 0.008 * math.sin(x / 3.0 + y / 5.0), [11, 3, 3, 1, 1, 0, 0])
    # Light rays from the surface.
    for x0 in (10, 34, 61):
        for y in range(sea + 1, sea + 40):
            x = x0 + (y - sea) // 4
            if rnd.random() < 0.7:
                c.put(x, y, LIGHT, 11)
    # Fish: small schools drawn as ><> and <><.
    for _ in range(46):
        y = rnd.randrange(sea + 4, height - 30)
        x = rnd.randrange(2, 72)
        right = rnd.random() < 0.5
        colour = rnd.choice([14, 12, 13, 10, 15, 11])
        body = "><>" if right else "<><"
        if y > sea + 110:
            colour = rnd.choice([8, 9, 5])
        c.text(x, y, body, colour)
    # A big fish deeper down.
    whale = [
        "      ___,,,___",
        "  _.-'         '-._",
        " (  o               '-.___.-/",
        "  '-.__         __.-'    '-\\",
        "       '''---'''",
    ]
    for dy, line in enumerate(whale):
        for dx, ch in enumerate(line):
            if ch != " ":
                c.put(30 + dx, sea + 80 + dy, ord(ch), 7)
    # Bubbles rising.
    for _ in range(8):
        x = rnd.randrange(4, 76)
        y0 = rnd.randrange(sea + 20, height - 20)
        for k in range(6):
            c.put(x + (k % 2), y0 - k * 3, ord("o") if k % 3 else 0xF8, 11 if y0 - k * 3 < sea + 60 else 3)
    # The sea floor: sand, rocks and weed, a chest.
    floor = height - 12
    for x in range(80):
        top = floor + int(2 * math.sin(x / 7.0) + math.sin(x / 2.3))
        for y in range(top, height):
            shade(c, x, y, 0.3 + 0.15 * ((x * 7 + y * 3) % 5) / 4, 0, 6)
        if rnd.random() < 0.25:
            h = rnd.randrange(3, 9)
            for k in range(h):
                c.put(x + (k // 2) % 2, top - 1 - k, ord("(") if k % 2 else ord(")"), 2 if k % 3 else 10)
    for dy, line in enumerate([" ______ ", "|==[]==|", "|______|"]):
        for dx, ch in enumerate(line):
            if ch != " ":
                c.put(46 + dx, floor - 1 + dy, ord(ch), 14, 6 if dy else 0)
    # Depth marks at the right edge every 20 lines below the surface.
    for y in range(sea + 20, height - 4, 20):
        c.text(73, y, "%3d m" % ((y - sea) * 5), 8, c.get(73, y)[2])
        c.put(72, y, 0xC4, 8)
    c.text(2, 2, "a dive", 15, 0)
    c.text(2, 3, "scroll down", 8, 0)
    c.text(2, height - 2, "the floor, at last", 14)
    c.text(70, height - 1, "quill/vv", 8, 0)
    return c


def candy():
    """iCE colours: stripes and a label on bright backgrounds, which only show when
    blinking is off."""
    c = Canvas(80, 25)
    bright = [12, 14, 10, 11, 9, 13]
    for y in range(25):
        for x in range(80):
            band = ((x + y * 2) // 6) % len(bright)
            edge = (x + y * 2) % 6
            bg = bright[band]
            nxt = bright[(band + 1) % len(bright)]
            if edge == 5:
                c.put(x, y, MEDIUM, nxt, bg)
            elif edge == 4:
                c.put(x, y, LIGHT, nxt, bg)
            else:
                c.put(x, y, 0x20, 7, bg)
    # A soft white panel with the colour names.
    x0, y0, w, h = 14, 5, 52, 15
    for y in range(y0, y0 + h):
        for x in range(x0, x0 + w):
            c.put(x, y, 0x20, 0, 15)
    for x in range(x0 + 1, x0 + w + 1):
        c.put(x, y0 + h, UPPER, 8, c.get(x, y0 + h)[2])
    for y in range(y0 + 1, y0 + h):
        c.put(x0 + w, y, 0x20, 7, 8)
    title = "i C E   c o l o u r s"
    c.text(x0 + (w - len(title)) // 2, y0 + 1, title, 5, 15)
    c.text(x0 + 4, y0 + 3, "sixteen backgrounds, none of them blinking", 8, 15)
    names = ["black", "blue", "green", "cyan", "red", "mauve", "brown", "grey"]
    for i in range(16):
        col, row = i % 8, i // 8
        x = x0 + 3 + col * 6
        y = y0 + 5 + row * 4
        fg = 15 if i in (0, 1, 4, 5, 8) else 0
        for dy in range(3):
            for dx in range(5):
                c.put(x + dx, y + dy, 0x20, fg, i)
        label = ("%2d" % i)
        c.text(x + 1, y + 1, label, fg, i)
        if row == 0:
            c.text(x, y + 3, names[col][:5], 8, 15)
    # White on the white panel needs a frame (open at the top, where the names stand).
    fx, fy = x0 + 3 + 7 * 6 - 1, y0 + 9 - 1
    for dx in range(1, 6):
        c.put(fx + dx, fy + 4, UPPER, 8, 15)
    for dy in range(1, 4):
        c.put(fx, fy + dy, 0xDE, 8, 15)
        c.put(fx + 6, fy + dy, 0xDD, 8, 15)
    c.text(x0 + 4, y0 + h - 2, "the bright row needs blinking off", 8, 15)
    c.text(62, 24, " marrow/vv ", 15, 5)
    return c


def aurora():
    """A 50-line night scene with the northern lights over a lake and a cabin."""
    px = Pixels(100)
    rnd = random.Random(50)
    for y in range(100):
        for x in range(80):
            px.set(x, y, 0 if y < 70 else 1)
    # Curtains of light: green at the foot, cyan and magenta at the top.
    for x in range(80):
        base = 34 + 6 * math.sin(x / 9.0) + 3 * math.sin(x / 3.7)
        height = 16 + 8 * math.sin(x / 6.0 + 1.3) + 4 * math.sin(x / 2.1)
        for y in range(int(base - height), int(base)):
            t = (base - y) / height
            flick = (x * 3 + y) % 5
            if t < 0.35:
                colour = 10
            elif t < 0.65:
                colour = 2 if flick == 0 else 10 if flick < 3 else 3
            elif t < 0.85:
                colour = 3 if flick < 3 else 11
            else:
                colour = 5 if flick < 2 else 0
            if y >= 0:
                px.set(x, y, colour)
    for _ in range(60):
        x, y = rnd.randrange(80), rnd.randrange(36)
        if px.get(x, y) == 0:
            px.set(x, y, rnd.choice([15, 7, 7, 8]))
    # Hills on the far shore, dark with snow at the top.
    for x in range(80):
        top = 60 - int(8 * math.exp(-((x - 20) / 14.0) ** 2) + 11 * math.exp(-((x - 62) / 12.0) ** 2))
        for y in range(top, 70):
            px.set(x, y, 7 if y - top < 2 and top < 56 else 8)
    # Pines along the shore.
    for tx in list(range(2, 30, 4)) + list(range(48, 80, 3)):
        h = 6 + (tx * 7) % 5
        for dy in range(h):
            half = dy // 3
            for dx in range(-half, half + 1):
                px.set(tx + dx, 70 - h + dy, 0 if (dx + dy) % 4 else 2)
    # The cabin with its lit window.
    for y in range(62, 70):
        for x in range(33, 45):
            px.set(x, y, 6)
    for y in range(57, 62):
        for x in range(33 - (y - 57), 45 + (y - 57)):
            if 31 <= x <= 46:
                px.set(x, y, 4)
    for y in range(64, 67):
        for x in range(36, 39):
            px.set(x, y, 14)
    px.set(42, 57, 8)
    px.set(42, 58, 8)
    # The lake: ripples, the lights' foot mirrored in dashes, the lit window below the cabin.
    for y in range(70, 100):
        for x in range(80):
            colour = 1
            mirrored = px.get(x, max(0, 40 - (y - 70)))
            if y % 2 == 0 and (x + y // 2) % 3 and mirrored in (10, 2, 3, 11):
                colour = 2 if mirrored in (10, 2) else 3
            elif (x * 7 + y * 13) % 23 == 0:
                colour = 9
            if 36 <= x <= 38 and y < 84 and y % 2 == 0:
                colour = 6
            px.set(x, y, colour)
    c = px.canvas()
    c.text(2, 0, "northern lights", 8)
    c.text(71, 49, "nyx/vv", 9, 1)
    return c


def blends():
    """Every foreground over every dark background in three shades: in the 320 x 200
    views each shaded cell becomes one blended colour of the 256-colour palette."""
    c = Canvas(80, 25)
    for bg in range(8):
        y = bg * 3
        c.text(0, y + 1, "bg%d" % bg, 8 if bg == 0 else bg, 0)
        for fg in range(16):
            x = 4 + fg * 4 + (fg // 8)
            for k, glyph in enumerate([LIGHT, MEDIUM, DARK]):
                for dy in range(3):
                    c.put(x + k, y + dy, glyph, fg, bg)
    for fg in range(16):
        x = 4 + fg * 4 + (fg // 8)
        c.text(x, 24, "%2d" % fg, fg if fg else 8)
    c.text(72, 24, "quill/vv", 8)
    return c
