#!/usr/bin/env python3
"""Writes a PNG's pixels as premultiplied ARGB32 words, little-endian (the
bytes B, G, R, A of each pixel, row after row): the memory of Qt's
QImage::Format_ARGB32_Premultiplied on the x86 machines the program runs on,
so the window shows a picture without decoding it.

Usage: PngToArgb.py PICTURE.png OUT.argb WIDTH HEIGHT
Takes the 8-bit RGBA, non-interlaced PNGs rsvg-convert draws; anything else,
or another size than the one given, is refused with a message.
"""
import struct
import sys
import zlib


def fail(message):
    sys.exit("PngToArgb.py: " + message)


def chunks(data, path):
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        fail(path + " is not a PNG")
    at = 8
    while at + 8 <= len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        yield kind, data[at + 8:at + 8 + length]
        at += 12 + length


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    return a if pa <= pb and pa <= pc else (b if pb <= pc else c)


def premultiplied(c, a):
    """As Qt's qPremultiply rounds."""
    t = c * a
    return (t + (t >> 8) + 0x80) >> 8


def main():
    if len(sys.argv) != 5:
        fail("usage: PngToArgb.py PICTURE.png OUT.argb WIDTH HEIGHT")
    path, out, want_width, want_height = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
    with open(path, "rb") as f:
        data = f.read()
    header, compressed = None, b""
    for kind, body in chunks(data, path):
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            compressed += body
    if header is None:
        fail(path + " has no header")
    width, height, depth, colour, _, _, interlace = header
    if (depth, colour, interlace) != (8, 6, 0):
        fail("%s: depth %d, colour type %d, interlace %d; only 8-bit RGBA, not interlaced"
             % (path, depth, colour, interlace))
    if (width, height) != (want_width, want_height):
        fail("%s is %dx%d, not %dx%d" % (path, width, height, want_width, want_height))
    raw = zlib.decompress(compressed)
    stride = width * 4
    if len(raw) != height * (stride + 1):
        fail(path + ": the pixel data is not as long as the header says")
    previous = bytearray(stride)
    pixels = bytearray()
    for row in range(height):
        kind = raw[row * (stride + 1)]
        line = bytearray(raw[row * (stride + 1) + 1:(row + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - 4] if i >= 4 else 0
            up = previous[i]
            corner = previous[i - 4] if i >= 4 else 0
            if kind == 1:
                line[i] = (line[i] + left) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + up) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                line[i] = (line[i] + paeth(left, up, corner)) & 0xFF
            elif kind != 0:
                fail("%s: filter %d in row %d" % (path, kind, row))
        for x in range(width):
            r, g, b, a = line[4 * x:4 * x + 4]
            pixels += bytes((premultiplied(b, a), premultiplied(g, a), premultiplied(r, a), a))
        previous = line
    with open(out, "wb") as f:
        f.write(pixels)


main()
