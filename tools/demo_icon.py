"""The desktop icon's source: 16 x 16 pixels of binary text (16 columns, 8 rows of half
blocks), which the build renders with vornview --render in 8-dot cells to 128 x 128."""
import os

from demo_canvas import HERE, Pixels

ROWS = [
    "7777777777777777",
    "7888888888888887",
    "7811111111111187",
    "7815555555555187",
    "78DDDDDDDDDDDD87",
    "78CCCCCEECCCCC87",
    "78444EEFFEE44487",
    "7899999EE9999987",
    "7811119EE9111187",
    "7811111991111187",
    "7888888888888887",
    "7777777777777777",
    "0000008888000000",
    "0000007777000000",
    "0007777777777000",
    "0008888888888000",
]


def icon():
    px = Pixels(16, 16)
    for y, row in enumerate(ROWS):
        for x, digit in enumerate(row):
            px.set(x, y, int(digit, 16))
    return px.canvas(ice=True)


def save():
    path = os.path.join(os.path.dirname(HERE), "assets", "VVICON.BIN")
    with open(path, "wb") as f:
        f.write(icon().binary())
