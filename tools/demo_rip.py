"""The demo pack's RIPscrip pictures: a sampler of every shape, a harbour at night with its
own palette, and the ten stroked fonts. Each command goes on its own line."""
import math
import random

from demo_canvas import sauce, write

RIP_FILE_TYPE = 3


def mega(value, digits=2):
    """A MegaNum: base 36 with the digits 0-9 and A-Z."""
    assert 0 <= value < 36 ** digits, value
    out = ""
    for _ in range(digits):
        value, d = divmod(value, 36)
        out = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"[d] + out
    return out


class Rip:
    def __init__(self):
        self.lines = ["!|*"]

    def cmd(self, letter, *values, text=None):
        line = "|" + letter + "".join(mega(int(round(v))) for v in values)
        if text is not None:
            assert all(0x20 <= ord(ch) < 0x80 and ch not in "|\\" for ch in text), text
            line += text
        self.lines.append(line)

    def points(self, letter, pts):
        self.cmd(letter, len(pts), *[v for p in pts for v in p])

    # Drawing state.
    def colour(self, c): self.cmd("c", c)
    def fill(self, pattern, c): self.cmd("S", pattern, c)
    def line_style(self, style, thick=1, pattern=0):
        self.lines.append("|=" + mega(style) + mega(pattern, 4) + mega(thick))
    def font(self, font, size, direction=0): self.cmd("Y", font, direction, size, 0)
    def palette(self, index, value): self.cmd("a", index, value)
    def palette_all(self, values): self.cmd("Q", *values)
    def fill_pattern(self, rows, c): self.cmd("s", *rows, c)

    # Shapes.
    def line(self, x0, y0, x1, y1): self.cmd("L", x0, y0, x1, y1)
    def rect(self, x0, y0, x1, y1): self.cmd("R", x0, y0, x1, y1)
    def bar(self, x0, y0, x1, y1): self.cmd("B", x0, y0, x1, y1)
    def circle(self, x, y, r): self.cmd("C", x, y, r)
    def ellipse(self, x, y, start, end, rx, ry): self.cmd("O", x, y, start, end, rx, ry)
    def fill_ellipse(self, x, y, rx, ry): self.cmd("o", x, y, rx, ry)
    def arc(self, x, y, start, end, r): self.cmd("A", x, y, start, end, r)
    def pie(self, x, y, start, end, r): self.cmd("I", x, y, start, end, r)
    def sector(self, x, y, start, end, rx, ry): self.cmd("i", x, y, start, end, rx, ry)
    def poly(self, pts): self.points("P", pts)
    def fill_poly(self, pts): self.points("p", pts)
    def polyline(self, pts): self.points("l", pts)
    def bezier(self, pts, count): self.cmd("Z", *[v for p in pts for v in p], count)
    def flood(self, x, y, border): self.cmd("F", x, y, border)
    def pixel(self, x, y): self.cmd("X", x, y)
    def text(self, x, y, s): self.cmd("@", x, y, text=s)

    def data(self):
        return ("\r\n".join(self.lines) + "\r\n").encode("ascii")


def save(name, rip, title, author, date):
    data = rip.data()
    # The interpreter scans the record up to its first zero byte, so no "|" may stand
    # before it; a size byte of 7Ch is moved away with a blank line after the picture.
    while True:
        record = sauce(title, author, date, len(data), 640, 350, file_type=RIP_FILE_TYPE)
        if b"|" not in record[: record.index(0)]:
            break
        data += b"\r\n"
    write(name, data + b"\x1a" + record)


def panel(r, x, y, label):
    r.line_style(0)
    r.colour(9)
    r.rect(x, y, x + 150, y + 136)
    r.font(2, 4)
    r.colour(11)
    r.text(x + 6, y + 120, label)


def star(cx, cy, outer, inner, n=5, turn=-90):
    pts = []
    for k in range(2 * n):
        a = math.radians(turn + k * 180 / n)
        rad = outer if k % 2 == 0 else inner
        pts.append((cx + rad * math.cos(a), cy + rad * math.sin(a) * 0.75))
    return pts


def shapes():
    r = Rip()
    r.cmd("E")
    r.fill(1, 1)
    r.bar(0, 0, 639, 349)
    r.fill(1, 0)
    r.bar(0, 0, 639, 38)
    r.colour(14)
    r.font(1, 3)
    r.text(14, 2, "Shapes of RIPscrip")
    r.font(2, 4)
    r.colour(7)
    r.text(430, 16, "a sampler by marrow/vv")
    cols = [12 + i * 156 for i in range(4)]
    rows = [46, 190]
    # Line styles: solid, dotted, centre, dashed, a user pattern, and thick lines.
    x, y = cols[0], rows[0]
    panel(r, x, y, "line styles")
    for k, (style, thick, pattern, c) in enumerate([(0, 1, 0, 15), (1, 1, 0, 14), (2, 1, 0, 10),
                                                    (3, 1, 0, 11), (4, 1, 0xF0F0 // 1, 13), (0, 3, 0, 12),
                                                    (3, 3, 0, 9), (4, 3, 0xCCCC, 6)]):
        r.line_style(style, thick, pattern)
        r.colour(c)
        r.line(x + 10, y + 12 + k * 13, x + 140, y + 12 + k * 13)
    r.line_style(0)
    # Fill patterns: the twelve built-in ones.
    x, y = cols[1], rows[0]
    panel(r, x, y, "fill patterns")
    for k in range(12):
        bx, by = x + 8 + (k % 4) * 35, y + 8 + (k // 4) * 37
        r.fill(k, [14, 10, 12, 11, 13, 15, 9, 6, 2, 4, 5, 3][k])
        r.bar(bx, by, bx + 30, by + 32)
        r.colour(7)
        r.rect(bx, by, bx + 30, by + 32)
    # Circles and ellipses, outlined and filled.
    x, y = cols[2], rows[0]
    panel(r, x, y, "circles, ellipses")
    for k, c in enumerate([12, 14, 10, 11, 9]):
        r.colour(c)
        r.circle(x + 40, y + 55, 8 + k * 7)
    r.colour(15)
    r.fill(1, 5)
    r.fill_ellipse(x + 108, y + 40, 32, 18)
    r.fill(9, 3)
    r.fill_ellipse(x + 108, y + 85, 24, 24)
    r.colour(13)
    r.ellipse(x + 108, y + 85, 0, 360, 34, 14)
    # Arcs, pie slices and an elliptical sector.
    x, y = cols[3], rows[0]
    panel(r, x, y, "arcs and pies")
    start = 0
    for share, c, pattern in [(120, 12, 1), (80, 14, 1), (70, 10, 8), (90, 9, 1)]:
        r.colour(15)
        r.fill(pattern, c)
        r.pie(x + 48, y + 55, start, start + share, 38)
        start += share
    r.colour(11)
    for k in range(4):
        r.arc(x + 118, y + 40, 20 + k * 10, 160 - k * 10, 10 + k * 6)
    r.colour(15)
    r.fill(7, 13)
    r.sector(x + 118, y + 92, 30, 330, 26, 16)
    # Polygons: a closed star, a filled one, and a zigzag poly-line.
    x, y = cols[0], rows[1]
    panel(r, x, y, "polygons")
    r.colour(14)
    r.poly(star(x + 40, y + 45, 32, 13))
    r.colour(15)
    r.fill(1, 12)
    r.fill_poly(star(x + 110, y + 48, 32, 13, n=6))
    r.colour(10)
    r.polyline([(x + 10 + k * 13, y + 100 + (12 if k % 2 else -6)) for k in range(11)])
    # Bezier curves with their control points.
    x, y = cols[1], rows[1]
    panel(r, x, y, "Bezier curves")
    for k, c in enumerate([11, 13, 14, 10]):
        pts = [(x + 10, y + 100 - k * 8), (x + 40 + k * 8, y + 5), (x + 110 - k * 8, y + 125),
               (x + 140, y + 20 + k * 8)]
        r.line_style(1)
        r.colour(8)
        r.polyline(pts)
        r.line_style(0, 3 if k == 0 else 1)
        r.colour(c)
        r.bezier(pts, 20 + k * 20)
    r.line_style(0)
    # Flood fill: overlapping outlines, each region filled up to the border colour.
    x, y = cols[2], rows[1]
    panel(r, x, y, "flood fill")
    r.colour(15)
    # BGI keeps circles round on the 640 x 350 screen: their height is about 3/4 of
    # their width, which the fill points allow for.
    for cx, cy in [(x + 55, y + 45), (x + 95, y + 45), (x + 75, y + 72)]:
        r.circle(cx, cy, 30)
    for (fx, fy), (pattern, c) in zip([(x + 35, y + 40), (x + 115, y + 40), (x + 75, y + 90),
                                       (x + 75, y + 32), (x + 52, y + 62), (x + 98, y + 62),
                                       (x + 75, y + 52)],
                                      [(1, 12), (1, 10), (1, 9), (9, 13), (11, 11), (6, 6), (1, 14)]):
        r.fill(pattern, c)
        r.flood(fx, fy, 15)
    # User fill patterns: bricks and diamonds.
    x, y = cols[3], rows[1]
    panel(r, x, y, "own patterns")
    r.fill_pattern([0xFF, 0x80, 0x80, 0x80, 0xFF, 0x08, 0x08, 0x08], 4)
    r.colour(6)
    r.bar(x + 8, y + 8, x + 70, y + 110)
    r.fill_pattern([0x18, 0x3C, 0x7E, 0xFF, 0x7E, 0x3C, 0x18, 0x00], 13)
    r.colour(15)
    r.fill_ellipse(x + 110, y + 58, 32, 50)
    r.colour(15)
    r.font(2, 4)
    r.text(12, 332, "every shape above is one command of the file")
    return r


def harbour():
    r = Rip()
    # A palette of night blues for the sky, the sea and the lights.
    r.palette_all([0, 8, 1, 9, 27, 11, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63])
    r.cmd("E")
    bands = [(0, 70, 1), (70, 130, 2), (130, 180, 3)]
    for y0, y1, c in bands:
        r.fill(1, c)
        r.bar(0, y0, 639, y1)
    # Dithered edges between the bands.
    for y0, c in [(62, 2), (122, 3)]:
        r.fill(11, c)
        r.bar(0, y0, 639, y0 + 8)
    rnd = random.Random(350)
    r.colour(15)
    for _ in range(70):
        r.pixel(rnd.randrange(640), rnd.randrange(120))
    r.colour(7)
    for _ in range(50):
        r.pixel(rnd.randrange(640), rnd.randrange(150))
    # The moon with a dotted halo.
    r.colour(15)
    r.fill(1, 15)
    r.fill_ellipse(400, 52, 26, 20)
    r.colour(7)
    r.line_style(1)
    r.circle(400, 52, 38)
    r.line_style(0)
    # Hills behind the town.
    r.colour(1)
    r.fill(1, 1)
    r.fill_poly([(0, 180), (0, 120), (60, 100), (130, 128), (200, 110), (290, 150), (360, 140),
                 (420, 180)])
    r.colour(8)
    r.fill(1, 8)
    r.fill_poly([(300, 180), (380, 150), (470, 160), (560, 130), (639, 150), (639, 180)])
    # The sea, with Bezier swells in two blues.
    r.fill(1, 2)
    r.bar(0, 181, 639, 349)
    r.fill(9, 1)
    r.bar(0, 260, 639, 349)
    for k in range(14):
        y = 195 + k * 11
        x0 = (k * 53) % 90
        r.colour(3 if k % 2 else 5)
        for x in range(x0, 640, 180):
            r.bezier([(x, y), (x + 30, y - 6), (x + 60, y + 6), (x + 90, y)], 16)
    # The moon's reflection.
    r.colour(15)
    for k in range(12):
        w = 8 + k * 3
        r.line(400 - w + (k * 7) % 9, 186 + k * 7, 400 + w - (k * 5) % 11, 186 + k * 7)
    # The quay and a row of houses with lit windows.
    r.colour(8)
    r.fill(1, 8)
    r.bar(0, 170, 300, 186)
    houses = [(10, 58, 120, 4), (62, 100, 132, 6), (104, 150, 112, 12), (154, 196, 126, 5),
              (200, 250, 118, 4), (254, 290, 136, 6)]
    for x0, x1, top, c in houses:
        r.colour(0)
        r.fill(1, c)
        r.bar(x0, top, x1, 170)
        r.rect(x0, top, x1, 170)
        r.fill(1, 0)
        r.fill_poly([(x0 - 4, top), ((x0 + x1) // 2, top - 22), (x1 + 4, top)])
        for wx in range(x0 + 6, x1 - 8, 12):
            for wy in range(top + 8, 160, 16):
                r.fill(1, 14 if (wx + wy) % 3 else 0)
                r.bar(wx, wy, wx + 6, wy + 8)
    # The lighthouse on its rock, its beam a pie slice.
    r.colour(0)
    r.fill(1, 8)
    r.fill_ellipse(590, 200, 48, 16)
    r.colour(15)
    r.fill(1, 15)
    r.fill_poly([(576, 196), (584, 110), (598, 110), (606, 196)])
    r.fill(1, 12)
    for y in (126, 150, 174):
        r.fill_poly([(584 - (y - 110) // 11, y), (598 + (y - 110) // 11, y),
                     (599 + (y + 10 - 110) // 11, y + 10), (583 - (y + 10 - 110) // 11, y + 10)])
    r.colour(14)
    r.fill(1, 14)
    r.bar(582, 96, 600, 110)
    r.fill(10, 14)
    r.pie(591, 102, 165, 192, 150)
    # A sailing boat: an outlined sail flood-filled.
    r.colour(15)
    r.line(260, 292, 260, 212)
    r.poly([(264, 214), (264, 286), (320, 286)])
    r.fill(1, 7)
    r.flood(272, 270, 15)
    r.poly([(256, 222), (256, 286), (216, 286)])
    r.fill(8, 15)
    r.flood(250, 280, 15)
    r.colour(6)
    r.fill(1, 6)
    r.fill_poly([(210, 292), (330, 292), (312, 308), (226, 308)])
    r.colour(12)
    r.font(5, 6)
    r.text(22, 10, "Harbour lights")
    r.colour(7)
    r.font(2, 4)
    r.text(436, 334, "nyx/vv, a night in RIP")
    # The last command changes one colour of the palette: the lighthouse glows red.
    r.palette(12, 36)
    return r


FONT_NAMES = ["", "triplex", "small", "sans serif", "gothic", "script", "simplex",
              "triplex script", "complex", "euro", "bold"]


# Each font at the size that fills its line of the panel: BGI draws them in very
# different sizes for the same size number.
FONT_SIZES = [0, 3, 6, 3, 3, 3, 3, 2, 3, 1, 1]


def fonts():
    r = Rip()
    r.cmd("E")
    # A ramp of warm colours for every other line of text.
    ramp = [36, 52, 54, 62, 47, 61]
    for index, value in enumerate(ramp, start=1):
        r.palette(index, value)
    r.fill(10, 8)
    r.bar(0, 0, 639, 349)
    r.colour(15)
    r.fill(1, 0)
    r.bar(8, 8, 470, 341)
    r.rect(8, 8, 470, 341)
    cool = [11, 10, 9, 13, 15]
    for font in range(1, 11):
        r.font(font, FONT_SIZES[font])
        r.colour(1 + (font // 2) % 6 if font % 2 else cool[font // 2 - 1])
        r.text(20, 12 + (font - 1) * 32, "%d %s: The quick brown fox" % (font, FONT_NAMES[font]))
    # One font in six sizes.
    r.fill(1, 0)
    r.bar(480, 8, 631, 341)
    r.rect(480, 8, 631, 341)
    y = 12
    for size in range(1, 7):
        r.colour(8 + size)
        r.font(1, size)
        r.text(490, y, "Aa %d" % size)
        y += 12 + size * 8
    return r


def save_all():
    save("RIP/SHAPES.RIP", shapes(), "Shapes of RIPscrip", "Marrow", "19961004")
    save("RIP/HARBOUR.RIP", harbour(), "Harbour lights at night", "Nyx", "19961011")
    save("RIP/FONTS.RIP", fonts(), "Ten stroked fonts", "Quill", "19961018")
