#!/usr/bin/env python3
"""Writes the seed corpora of the picture fuzz targets.

pictures/: each seed is one byte choosing what reads it (0 TBitmap,
1 TJPEGImage, 2 TIcon, 3 the metafile helper's PNG answer) followed by a
small file: the small sample pictures, bitmaps and an icon made here in the
encodings the readers meet (RGB, 8-bit and 4-bit palettes with and without
run-length coding, 16-bit bit fields), and PNGs as the helper writes them
(8-bit RGB) and as other writers may (palette, RGBA).

metafile/: the sample metafiles and the damaged ones of the tests, as they
are."""
import os
import shutil
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "pictures")
METAFILES = os.path.join(HERE, "metafile")
PICS = os.path.join(HERE, "..", "..", "samples", "pics")
BAD_METAFILES = os.path.join(HERE, "..", "..", "tests", "data", "bad-metafiles")
BITMAP, JPEG, ICON, ANSWER = range(4)


def info_header(width, height, bpp, compression, image_size, colours=0):
    return struct.pack("<IiiHHIIiiII", 40, width, height, 1, bpp, compression, image_size,
                       2835, 2835, colours, 0)


def bmp(width, height, bpp, compression, pixels, palette=b"", extra=b""):
    header = info_header(width, height, bpp, compression, len(pixels), len(palette) // 4)
    offset = 14 + len(header) + len(extra) + len(palette)
    head = b"BM" + struct.pack("<IHHI", offset + len(pixels), 0, 0, offset)
    return head + header + extra + palette + pixels


def grey_palette(n):
    return b"".join(bytes((i * 255 // (n - 1),) * 3 + (0,)) for i in range(n))


def rgb24():
    rows = b""
    for y in range(4):
        row = b"".join(bytes((x * 60, y * 60, 128)) for x in range(4))
        rows += row  # 12 bytes: already a multiple of four
    return bmp(4, 4, 24, 0, rows)


def pal8():
    rows = b"".join(bytes((x + y) % 16 for x in range(4)) for y in range(4))
    return bmp(4, 4, 8, 0, rows, grey_palette(16))


def rle8():
    # A run, an absolute stretch, end of line; a delta; end of bitmap.
    pixels = bytes((4, 1, 0, 4, 2, 3, 4, 5, 0, 0, 8, 6, 0, 0, 0, 2, 0, 1, 8, 9, 0, 1))
    return bmp(8, 4, 8, 1, pixels, grey_palette(16))


def rle4():
    pixels = bytes((8, 0x12, 0, 0, 0, 6, 0x34, 0x56, 0x70, 0, 0, 0, 8, 0xAB, 0, 1))
    return bmp(8, 3, 4, 2, pixels, grey_palette(16))


def bitfields16():
    masks = struct.pack("<III", 0xF800, 0x07E0, 0x001F)
    rows = b"".join(struct.pack("<HH", 0xF800 >> y, 0x07E0 >> y) for y in range(2))
    header = info_header(2, 2, 16, 3, len(rows))
    offset = 14 + len(header) + len(masks)
    return b"BM" + struct.pack("<IHHI", offset + len(rows), 0, 0, offset) + header + masks + rows


def icon():
    # A 4 by 4 icon: a 32-bit image (twice the height: image then mask).
    image = b"".join(bytes((255, x * 60, y * 60, 255)) for y in range(4) for x in range(4))
    mask = bytes(4 * 4)  # one padded 32-bit row of mask bits per line
    dib = info_header(4, 8, 32, 0, len(image) + len(mask)) + image + mask
    entry = struct.pack("<BBBBHHII", 4, 4, 0, 0, 1, 32, len(dib), 6 + 16)
    return struct.pack("<HHH", 0, 1, 1) + entry + dib


def png(width, height, colour_type, rows, palette=b""):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))
    header = struct.pack(">IIBBBBB", width, height, 8, colour_type, 0, 0, 0)
    pixels = b"".join(b"\0" + row for row in rows)  # filter "none" on each row
    plte = chunk(b"PLTE", palette) if palette else b""
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + plte +
            chunk(b"IDAT", zlib.compress(pixels)) + chunk(b"IEND", b""))


def png_rgb():
    return png(4, 3, 2, [b"".join(bytes((x * 60, y * 90, 200)) for x in range(4)) for y in range(3)])


def png_palette():
    return png(4, 2, 3, [bytes((0, 1, 2, 1)), bytes((2, 1, 0, 0))],
               bytes((255, 255, 255, 0, 0, 255, 0, 128, 0)))


def png_rgba():
    return png(2, 2, 6, [bytes((255, 0, 0, 255, 0, 0, 255, 128))] * 2)


def sample(name):
    with open(os.path.join(PICS, name), "rb") as f:
        return f.read()


seeds = {
    "rgb24.bmp": (BITMAP, rgb24()),
    "pal8.bmp": (BITMAP, pal8()),
    "rle8.bmp": (BITMAP, rle8()),
    "rle4.bmp": (BITMAP, rle4()),
    "bitfields16.bmp": (BITMAP, bitfields16()),
    "triangle.jpg": (JPEG, sample("triangle.jpg")),
    "icon32.ico": (ICON, icon()),
    "answer-rgb.png": (ANSWER, png_rgb()),
    "answer-palette.png": (ANSWER, png_palette()),
    "answer-rgba.png": (ANSWER, png_rgba()),
}

os.makedirs(OUT, exist_ok=True)
for name, (cls, data) in seeds.items():
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(bytes((cls,)) + data)

os.makedirs(METAFILES, exist_ok=True)
for folder, name in [(PICS, "circle.emf"), (PICS, "right_triangle.wmf")] + [
        (BAD_METAFILES, bad) for bad in sorted(os.listdir(BAD_METAFILES))]:
    shutil.copyfile(os.path.join(folder, name), os.path.join(METAFILES, name))
