#!/usr/bin/env python3
"""Writes shuxia.png and shuxia.ico from shuxia.xpm, the drawing of the application icon.

The XPM is the artwork; the PNG (for Qt and the .desktop file) and the 16-colour ICO (for the Windows program
file) are derived from it and kept in the repository, so the build needs no Python. Run after editing the XPM.
"""
import pathlib
import re
import struct
import zlib

HERE = pathlib.Path(__file__).resolve().parent


def read_xpm(path):
    strings = re.findall(r'"([^"]*)"', path.read_text())
    width, height, ncolours, cpp = (int(v) for v in strings[0].split()[:4])
    assert cpp == 1 and ncolours <= 16, "one character a pixel, 16 colours at most"
    palette = {}
    for line in strings[1:1 + ncolours]:
        key, _, value = line[0], line[2], line[4:].strip()
        palette[key] = None if value.lower() == "none" else tuple(int(value[i:i + 2], 16) for i in (1, 3, 5))
    rows = strings[1 + ncolours:1 + ncolours + height]
    assert len(rows) == height and all(len(r) == width for r in rows)
    return width, height, palette, rows


def png(width, height, palette, rows):
    raw = b""
    for row in rows:
        raw += b"\0" + b"".join(bytes(palette[c] + (255,)) if palette[c] else b"\0\0\0\0" for c in row)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def ico(width, height, palette, rows):
    keys = [k for k, v in palette.items() if v is not None]
    index = {k: i for i, k in enumerate(keys)}
    index.update({k: 0 for k, v in palette.items() if v is None})
    colours = b"".join(bytes((b, g, r, 0)) for r, g, b in (palette[k] for k in keys))
    colours += b"\0\0\0\0" * (16 - len(keys))
    xor = b""
    mask = b""
    for row in reversed(rows):  # bottom-up
        line = bytes((index[row[x]] << 4) | index[row[x + 1]] for x in range(0, width, 2))
        xor += line + b"\0" * (-len(line) % 4)
        bits = 0
        mline = b""
        for x, c in enumerate(row):
            bits = (bits << 1) | (palette[c] is None)
            if x % 8 == 7:
                mline += bytes((bits,))
                bits = 0
        mask += mline + b"\0" * (-len(mline) % 4)
    bmp = struct.pack("<IiiHHIIiiII", 40, width, height * 2, 1, 4, 0, len(xor) + len(mask), 0, 0, 16, 0)
    image = bmp + colours + xor + mask
    directory = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", width % 256, height % 256, 16, 0, 1, 4, len(image), 6 + 16)
    return directory + entry + image


def main():
    art = read_xpm(HERE / "shuxia.xpm")
    (HERE / "shuxia.png").write_bytes(png(*art))
    (HERE / "shuxia.ico").write_bytes(ico(*art))


if __name__ == "__main__":
    main()
