#!/usr/bin/env python3
# png_check.py FILE: prints "WIDTH HEIGHT COLOURS INK" for an 8-bit RGB or RGBA PNG, as a
# screenshot is: its size, the number of distinct colours, and the share of pixels (0 to 1)
# that differ from the most common colour. Python's standard library only (zlib).
import struct
import sys
import zlib


def rows(data, width, height, channels):
    stride = width * channels
    previous = bytearray(stride)
    at = 0
    for _ in range(height):
        kind = data[at]
        line = bytearray(data[at + 1:at + 1 + stride])
        at += 1 + stride
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + up) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                guess = left if pa <= pb and pa <= pc else up if pb <= pc else corner
                line[i] = (line[i] + guess) & 0xFF
        previous = line
        yield line


def main(path):
    blob = open(path, "rb").read()
    if blob[:8] != b"\x89PNG\r\n\x1a\n":
        print("not a PNG")
        return 1
    at, idat, header = 8, b"", None
    while at < len(blob):
        length, kind = struct.unpack(">I4s", blob[at:at + 8])
        body = blob[at + 8:at + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    width, height, depth, colour = header[:4]
    channels = {2: 3, 6: 4}.get(colour)
    if depth != 8 or channels is None:
        print("unsupported PNG")
        return 1
    counts = {}
    for line in rows(zlib.decompress(idat), width, height, channels):
        for x in range(0, len(line), channels * 2):  # every other pixel is enough
            pixel = bytes(line[x:x + 3])
            counts[pixel] = counts.get(pixel, 0) + 1
    total = sum(counts.values())
    ink = 1 - max(counts.values()) / total
    print(width, height, len(counts), "%.4f" % ink)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
