#!/usr/bin/env python3
"""Prints "WIDTH HEIGHT COLOURS INKED" for an 8-bit RGB or RGBA PNG: its size, how many
distinct pixel values it holds and how many pixels are not white."""
import struct
import sys
import zlib


def chunks(data):
    at = 8
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        yield kind, data[at + 8:at + 8 + length]
        at += 12 + length


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def pixels(width, height, channels, raw):
    stride = width * channels
    previous = bytearray(stride)
    at = 0
    for _ in range(height):
        kind, line = raw[at], bytearray(raw[at + 1:at + 1 + stride])
        at += 1 + stride
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            line[i] = (line[i] + [0, left, up, (left + up) // 2, paeth(left, up, corner)][kind]) & 255
        for x in range(0, stride, channels):
            yield bytes(line[x:x + channels])
        previous = line


def main(path):
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        sys.exit("not a PNG")
    header = dict(chunks(data))[b"IHDR"]
    width, height, depth, colour = struct.unpack(">IIBB", header[:10])
    if depth != 8 or colour not in (2, 6):
        sys.exit("unexpected pixel format")
    channels = 3 if colour == 2 else 4
    raw = zlib.decompress(b"".join(body for kind, body in chunks(data) if kind == b"IDAT"))
    seen = set()
    inked = 0
    for pixel in pixels(width, height, channels, raw):
        seen.add(pixel)
        if pixel[:3] != b"\xff\xff\xff" and (channels == 3 or pixel[3] != 0):
            inked += 1
    print(width, height, len(seen), inked)


main(sys.argv[1])
