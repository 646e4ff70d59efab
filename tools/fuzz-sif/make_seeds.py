#!/usr/bin/env python3
"""Writes the small synthetic SIF files that seed the fuzzer: python3 make_seeds.py <folder>."""
import struct
import sys
from pathlib import Path


def section(version, frames, subimages, marker, cal_version=b"65540", intensifier=True, user_text=b""):
    """One section: acquisition line through the pixel data."""
    s = version + b" 0 0 1 1690545064 -25 \x00 \x00 \x00 \x03 \x01 0 3 3.0221 3.0221 1 \x00 3.0221 1e-06 0 1 "
    s += b"2500 0 0 1e-08 0 0 \x00 \x00 1 0 5 0 0 0 0 0 0 1 500000 0 6.5e-06 0 4 6390 1 1 -999 0 0 0 0 0 5 4 32 "
    s += b"30000 0\n"
    name = b"C:\\x y.sif"
    s += b"DU401 \n 16 8 %d\n%s \n" % (len(name), name)
    block = user_text.ljust(16, b"\x00")
    s += b"65538 %d\n%s\n" % (len(block), block)
    s += b"65538 \x01 \x02 \x03 \x00 0.027 0\n65540 1 1 561.47 1 1 599.566 650NM\n0 KY328i\n\n"
    if intensifier:
        s += b"65539 1 5 2500 0 0 120000 30000 1\n"
    s += b"\n-1\n65538 0\n" + cal_version + b" \x02 \x00 \x01 \x00 \x01 \x00\n400 0.5 0 0\n0 1 0 0\n0 1 0 0\n0\n13\n13\n"
    if cal_version == b"65540":
        s += b"1\n"
    size = sum(((r - l + 1) // hb) * ((t - b + 1) // vb) for l, t, r, b, vb, hb in subimages)
    s += b"10\nWavelength6\nCounts12\nPixel number65541 1 8 16 1 %d %d %d %d\n" % (
        frames, len(subimages), frames * size, size)
    for l, t, r, b, vb, hb in subimages:
        s += b"65538 %d %d %d %d %d %d 0\n" % (l, t, r, b, vb, hb)
    s += b"         0\n" * frames
    if marker == b"1":
        s += b"1\n" + b"       7\n" * frames
    elif marker:
        s += marker + b"\n"
    s += b"".join(struct.pack("<f", 100.0 * f + i + 0.5) for f in range(frames) for i in range(size))
    return s


def main():
    out = Path(sys.argv[1])
    out.mkdir(parents=True, exist_ok=True)
    head = b"Andor Technology Multi-Channel File\n65538 1\n"
    seeds = {
        "spectrum_series.sif": head + section(b"65567", 2, [(1, 8, 8, 1, 8, 1)], b"0") + b"0\n0\n0\n0\n"
        + b'<?xml version="1.0" ?>\n<Signals />\n',
        "old_binned_image.sif": head + section(b"65555", 1, [(1, 4, 4, 1, 2, 2)], b"", b"65539", False,
                                               b"Calibration data for frame 1 : 1, 2, 3, 4"),
        "split_with_background.sif": head + section(b"65567", 1, [(3, 2, 6, 1, 1, 2), (9, 1, 10, 1, 1, 1)], b"1")
        + b"0\n1\n" + section(b"65567", 1, [(1, 1, 4, 1, 1, 1)], b"0") + b"0\n0\n",
    }
    for name, data in seeds.items():
        (out / name).write_bytes(data)


if __name__ == "__main__":
    main()
