#!/usr/bin/python3
"""Writes the two 24-bit ANSI fixtures of the render tests (run in this folder):
TRUE-T.ANS uses only the ESC[0;R;G;Bt / ESC[1;R;G;Bt form besides the 16 colours (the form
ansilove reads too); TRUE-SGR.ANS the ESC[38;2;..m / 48;2 and 38;5 / 48;5 forms."""

ESC = b"\x1b["


def t(which, r, g, b):
    return ESC + f"{which};{r};{g};{b}t".encode()


def true_t():
    out = ESC + b"0m" + t(1, 255, 255, 255) + b" 24-bit colours: ESC[0;R;G;Bt background, ESC[1;R;G;Bt foreground\r\n"
    # Six rows of 80 lower half blocks (each row wraps by itself): the background's gradient
    # above, the foreground's below.
    for row in range(6):
        for x in range(80):
            out += t(0, x * 3, row * 40, 255 - x * 3) + t(1, 255 - x * 3, 255 - row * 40, x * 3) + b"\xdc"
    out += ESC + b"0m"
    # Line-drawing characters whose ninth dot repeats the eighth, and others whose does not.
    out += t(0, 20, 40, 80) + t(1, 250, 200, 0) + b" \xda\xc4\xc4\xc2\xc4\xc4\xbf \xc3\xc5\xb4 \xb3\xba\xdb\xb0\xb1\xb2 "
    out += ESC + b"0;1;32m bold green " + ESC + b"44m on blue " + t(0, 128, 0, 64) + b"then 24-bit again"
    out += ESC + b"0m\r\n"
    out += ESC + b"1;33mThe picture ends here." + ESC + b"0m\r\n"
    return out


def true_sgr():
    out = ESC + b"0;1;37m 256 colours (ESC[48;5;Nm), 16 a row, then 24-bit SGR (ESC[38;2;R;G;Bm)\r\n"
    for n in range(256):
        out += ESC + f"48;5;{n}m".encode() + b"    "
        if n % 16 == 15:
            out += ESC + b"0m\r\n"
    for x in range(80):
        out += ESC + f"38;2;{x * 3};{255 - x * 3};128;48;2;0;{x};{x * 2}m".encode() + b"\xdb\xb1"[x % 2:x % 2 + 1]
    out += ESC + b"0m" + ESC + b"38;5;208mOrange by 38;5;208 " + ESC + b"38;5;27;1mblue by 38;5;27" + ESC + b"0m\r\n"
    return out


if __name__ == "__main__":
    with open("TRUE-T.ANS", "wb") as f:
        f.write(true_t())
    with open("TRUE-SGR.ANS", "wb") as f:
        f.write(true_sgr())
