"""Shared pieces of the demo pack's generators: CP437 glyphs, a cell canvas that writes
itself as ANSI, half-block pixels, and the SAUCE record every demo file ends with."""
import os

HERE = os.path.dirname(os.path.abspath(__file__))
DEMO = os.path.join(os.path.dirname(HERE), "demo")

# CP437 glyphs used by the pictures.
LIGHT, MEDIUM, DARK, FULL = 0xB0, 0xB1, 0xB2, 0xDB
UPPER, LOWER = 0xDF, 0xDC
SQUARE, DOT, SMALLDOT = 0xFE, 0xFA, 0xF9
SPADE = 0x06
SHADES = [0x20, LIGHT, MEDIUM, DARK]

# PC colour number to ANSI colour number.
PC_TO_ANSI = [0, 4, 2, 6, 1, 5, 3, 7]

# SAUCE file types as the viewers read them.
ANSI, ANSIMATION = 1, 2


def sgr(fg, bg):
    """The ANSI colour sequence for a PC foreground and background; a background of 8
    or more is the blink bit, which iCE colours show as a bright background."""
    codes = ["0"]
    if fg >= 8:
        codes.append("1")
    if bg >= 8:
        codes.append("5")
    codes.append(str(30 + PC_TO_ANSI[fg & 7]))
    if bg & 7:
        codes.append(str(40 + PC_TO_ANSI[bg & 7]))
    return ("\x1b[" + ";".join(codes) + "m").encode()


class Canvas:
    def __init__(self, width=80, height=25):
        self.width, self.height = width, height
        self.cells = [[(0x20, 7, 0) for _ in range(width)] for _ in range(height)]

    def put(self, x, y, ch, fg, bg=None):
        if 0 <= x < self.width and 0 <= y < self.height:
            if bg is None:
                bg = self.cells[y][x][2]
            self.cells[y][x] = (ch, fg, bg)

    def get(self, x, y):
        return self.cells[y][x]

    def text(self, x, y, s, fg, bg=None):
        for i, c in enumerate(s):
            self.put(x + i, y, ord(c), fg, bg)

    def fill(self, x0, y0, x1, y1, ch, fg, bg):
        for y in range(y0, y1):
            for x in range(x0, x1):
                self.put(x, y, ch, fg, bg)

    def ansi(self):
        """The picture as ANSI: colour changes only where needed, full rows wrap by
        themselves and shorter rows end with CR LF."""
        out = bytearray(b"\x1b[0m")
        fg_now, bg_now = 7, 0
        for row in self.cells:
            last = self.width - 1
            while last >= 0 and row[last][0] == 0x20 and row[last][2] == 0:
                last -= 1
            for ch, fg, bg in row[: last + 1]:
                if ch == 0x20 or ch == FULL:
                    # Only the background of a blank shows, only the foreground of a block.
                    if ch == 0x20:
                        fg = fg_now
                    else:
                        bg = bg_now
                if (fg, bg) != (fg_now, bg_now):
                    out += sgr(fg, bg)
                    fg_now, bg_now = fg, bg
                out.append(ch)
            if last < self.width - 1:
                if bg_now:
                    out += b"\x1b[0m"
                    fg_now, bg_now = 7, 0
                out += b"\r\n"
        out += b"\x1b[0m"
        return bytes(out)

    def binary(self):
        """The picture as binary text: character and attribute for every cell."""
        out = bytearray()
        for row in self.cells:
            for ch, fg, bg in row:
                out += bytes([ch, (bg << 4) | fg])
        return bytes(out)


class Pixels:
    """Square pixels, two to a text cell, drawn with half blocks."""

    def __init__(self, height=50, width=80):
        self.width, self.height = width, height
        self.p = [[0] * width for _ in range(height)]

    def set(self, x, y, colour):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.p[y][x] = colour

    def get(self, x, y):
        return self.p[y][x]

    def canvas(self, ice=False):
        """Half blocks over the pixels; without iCE colours a bright pixel can only be a
        foreground, so a cell of two bright pixels keeps the lower one dim."""
        c = Canvas(self.width, self.height // 2)
        for cy in range(self.height // 2):
            for x in range(self.width):
                top, bottom = self.p[2 * cy][x], self.p[2 * cy + 1][x]
                if top == bottom:
                    c.put(x, cy, 0x20, 7, top) if (top < 8 or ice) else c.put(x, cy, FULL, top, 0)
                elif bottom < 8 or ice:
                    c.put(x, cy, UPPER, top, bottom)
                elif top < 8:
                    c.put(x, cy, LOWER, bottom, top)
                else:
                    c.put(x, cy, UPPER, top, bottom & 7)
        return c


def sauce(title, author, date, data_size, width, lines, file_type=ANSI, data_type=1,
          fifty_lines=False, ice=False):
    """A SAUCE00 record: offset 95 is the file type (or a BIN file's half-width), the
    low byte of the fourth type-info word holds 50 for the 50-line hint, and bit 0 of
    the comment count is the iCE hint."""
    assert len(title) <= 35 and len(author) <= 20
    record = bytearray(b"SAUCE00")
    record += title.ljust(35).encode("cp437")
    record += author.ljust(20).encode("cp437")
    record += "VV Demo".ljust(20).encode("cp437")
    record += date.encode()
    record += data_size.to_bytes(4, "little")
    record += bytes([data_type, file_type])
    record += width.to_bytes(2, "little") + lines.to_bytes(2, "little")
    record += bytes(2)  # type info 3
    record += bytes([50 if fifty_lines else 0, 0])  # type info 4
    record += bytes([1 if ice else 0, 0])  # comments (the iCE hint), flags
    record += bytes(22)
    assert len(record) == 128
    return bytes(record)


# The pack's files in the order written: make_demo_pack.py lists them for the install.
WRITTEN = []


def write(name, data):
    WRITTEN.append(name)
    path = os.path.join(DEMO, name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def save(name, canvas, title, author, date, **hints):
    """An ANSI picture: the data, the end-of-file byte and the SAUCE record."""
    data = canvas.ansi()
    write(name, data + b"\x1a" + sauce(title, author, date, len(data), 80, canvas.height, **hints))


def shade(canvas, x, y, level, dark, light):
    """Dithers between two colours: level 0 is all dark (a background), 1 all light."""
    steps = [(0x20, light, dark), (LIGHT, light, dark), (MEDIUM, light, dark), (DARK, light, dark), (FULL, light, dark)]
    i = max(0, min(4, int(round(level * 4))))
    ch, fg, bg = steps[i]
    canvas.put(x, y, ch, fg, bg)


def gradient(canvas, x, y, t, stops):
    """A colour ramp through (dark, light) pairs: t from 0 to 1 walks the stops, each
    dithered from its dark to its light colour."""
    t = max(0.0, min(0.999, t))
    n = len(stops)
    pos = t * n
    dark, light = stops[int(pos)]
    shade(canvas, x, y, pos - int(pos), dark, light)
