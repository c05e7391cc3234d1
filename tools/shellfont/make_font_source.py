#!/usr/bin/env python3
"""Writes the first version of assets/shell/shell_font.txt, the editable source of the
shell's 8x16 font: the glyphs of Debian console-data's altb-8x16 (code page 437 order,
a bold alternate VGA face) with the shell's own shades, bars and check mark drawn over
them. Run once; after that the text file is the source and is edited by hand."""
import gzip
import sys

FONT = '/usr/share/consolefonts/altb-8x16.psf.gz'


def load_psf1(path):
    data = gzip.open(path).read()
    if data[:2] != b'\x36\x04' or data[3] != 16:
        sys.exit('expected a PSF1 font with 16-line glyphs')
    return [list(data[4 + i * 16:4 + (i + 1) * 16]) for i in range(256)]


def rows(pattern_rows):
    return [int(r.replace('#', '1').replace('.', '0'), 2) for r in pattern_rows]


def main(out_path):
    glyphs = load_psf1(FONT)
    # Shades: a quarter, a half and three quarters of the pixels, alternating rows.
    glyphs[0xB0] = rows(['.#...#..', '...#...#'] * 8)
    glyphs[0xB1] = rows(['#.#.#.#.', '.#.#.#.#'] * 8)
    glyphs[0xB2] = rows(['#.###.##', '###.###.'] * 8)
    # E0h-E6h: bars 1 to 7 pixel columns wide from the left edge; E7h the full block.
    for width in range(1, 9):
        glyphs[0xDF + width] = [(0xFF00 >> width) & 0xFF] * 16
    # FBh: the status panel's check mark.
    glyphs[0xFB] = rows(['........', '........', '........', '.......#', '......##',
                         '......##', '.....##.', '.....##.', '##..##..', '###.##..',
                         '.####...', '..###...', '...#....', '........', '........', '........'])
    glyphs[0x00] = [0] * 16
    glyphs[0x20] = [0] * 16
    glyphs[0xFF] = [0] * 16
    with open(out_path, 'w') as f:
        f.write('# The shell\'s 8x16 font: 256 glyphs, 16 rows each, top row first; "#" is a lit\n')
        f.write('# pixel. E0-E6 are bars 1-7 pixels wide from the left, E7 a full block, FB the\n')
        f.write('# check mark. Edit freely; tools/shellfont turns this file into the font table.\n')
        for code in range(256):
            ch = ' ' + bytes([code]).decode('cp437') if 0x20 < code < 0xFF and code != 0x7F else ''
            f.write('\nglyph %02X%s\n' % (code, ch))
            for r in glyphs[code]:
                f.write(''.join('#' if r & (0x80 >> k) else '.' for k in range(8)) + '\n')


if __name__ == '__main__':
    main(sys.argv[1] if len(sys.argv) > 1 else 'assets/shell/shell_font.txt')
