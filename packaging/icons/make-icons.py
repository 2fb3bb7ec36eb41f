#!/usr/bin/python3
"""Renders tallix.svg into the hicolor PNG sizes beside it.

Needs rsvg-convert (Debian package librsvg2-bin) and numpy. The 32x32 icon, the window's own,
is reduced to the 16 colours of the classic VGA palette with one transparent entry; the other
sizes keep full colour and alpha. The PNGs are kept in the repository, so a build never runs this.
"""
import pathlib
import struct
import subprocess
import sys
import zlib

import numpy as np

SIZES = (16, 22, 24, 32, 48, 64, 128, 256)
PALETTED_SIZE = 32
VGA16 = np.array([
    (0x00, 0x00, 0x00), (0x80, 0x00, 0x00), (0x00, 0x80, 0x00), (0x80, 0x80, 0x00),
    (0x00, 0x00, 0x80), (0x80, 0x00, 0x80), (0x00, 0x80, 0x80), (0xc0, 0xc0, 0xc0),
    (0x80, 0x80, 0x80), (0xff, 0x00, 0x00), (0x00, 0xff, 0x00), (0xff, 0xff, 0x00),
    (0x00, 0x00, 0xff), (0xff, 0x00, 0xff), (0x00, 0xff, 0xff), (0xff, 0xff, 0xff),
], dtype=np.int32)
# A 4-bit palette has no 17th entry, so this colour, which the design never uses (dark
# magenta), is given up to carry transparency.
TRANSPARENT = 5
FACE = np.array([0x00, 0x00, 0x80])


def chunks(data):
    pos = 8
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        yield kind, data[pos + 8:pos + 8 + length]
        pos += 12 + length


def decode_rgba(data):
    """Decodes an 8-bit RGBA, non-interlaced PNG (what rsvg-convert writes) to an HxWx4 array."""
    header = dict(chunks(data))[b"IHDR"]
    width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", header)
    if depth != 8 or colour != 6 or interlace != 0:
        sys.exit("unexpected PNG layout from rsvg-convert")
    raw = zlib.decompress(b"".join(body for kind, body in chunks(data) if kind == b"IDAT"))
    stride = width * 4
    out = np.zeros((height, stride), dtype=np.int32)
    prev = np.zeros(stride, dtype=np.int32)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = np.frombuffer(raw, dtype=np.uint8, count=stride, offset=y * (stride + 1) + 1).astype(np.int32)
        cur = np.zeros(stride, dtype=np.int32)
        for x in range(stride):
            a = cur[x - 4] if x >= 4 else 0
            b = prev[x]
            c = prev[x - 4] if x >= 4 else 0
            if kind == 0:
                pred = 0
            elif kind == 1:
                pred = a
            elif kind == 2:
                pred = b
            elif kind == 3:
                pred = (a + b) // 2
            else:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                pred = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
            cur[x] = (line[x] + pred) & 0xff
        out[y] = cur
        prev = cur
    return out.reshape(height, width, 4)


def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))


def encode_paletted(rgba):
    """Maps each pixel to its nearest VGA colour; pixels under half opacity become transparent."""
    height, width, _ = rgba.shape
    # Colours are matched on the pixel blended over the dark blue face, so edge pixels keep
    # the face's tone instead of drifting to black.
    alpha = rgba[:, :, 3:4] / 255.0
    rgb = rgba[:, :, :3] * alpha + FACE * (1 - alpha)
    dist = ((rgb[:, :, None, :] - VGA16[None, None, :, :]) ** 2).sum(axis=3)
    dist[:, :, TRANSPARENT] = np.iinfo(np.int32).max
    index = dist.argmin(axis=2)
    index[rgba[:, :, 3] < 128] = TRANSPARENT
    rows = b""
    for y in range(height):
        packed = bytearray()
        for x in range(0, width, 2):
            hi = int(index[y, x])
            lo = int(index[y, x + 1]) if x + 1 < width else 0
            packed.append(hi << 4 | lo)
        rows += b"\x00" + bytes(packed)
    trns = bytes(0 if i == TRANSPARENT else 255 for i in range(TRANSPARENT + 1))
    return (b"\x89PNG\r\n\x1a\n"
            + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 4, 3, 0, 0, 0))
            + chunk(b"PLTE", bytes(int(v) for v in VGA16.flatten()))
            + chunk(b"tRNS", trns)
            + chunk(b"IDAT", zlib.compress(rows, 9))
            + chunk(b"IEND", b""))


def main():
    here = pathlib.Path(__file__).resolve().parent
    svg = here / "tallix.svg"
    for size in SIZES:
        png = subprocess.run(["rsvg-convert", "-w", str(size), "-h", str(size), str(svg)],
                             check=True, capture_output=True).stdout
        if size == PALETTED_SIZE:
            png = encode_paletted(decode_rgba(png))
        target = here / f"{size}x{size}" / "tallix.png"
        target.parent.mkdir(exist_ok=True)
        target.write_bytes(png)
        print(target.relative_to(here), len(png), "bytes")


if __name__ == "__main__":
    main()
