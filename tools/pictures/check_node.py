#!/usr/bin/env python3
"""Checks that the map node picture works with the owner recolouring.

When the client loads node.png it makes one copy per player in which every
pixel whose colour, as 16-bit premultiplied channels, has red, green and blue
all above 19999 and alpha exactly 65535 takes the player's colour. For that to
give a coloured disc in a black ring the picture must be:

  - pure opaque white inside (all of it recoloured),
  - an opaque, dark ring of some thickness around it (never recoloured),
  - an anti-aliased rim at the outer edge (semi-transparent, never recoloured),
  - fully transparent outside.

Usage: check_node.py [node.png]      check a picture (default: the embedded one)
       check_node.py --selftest      show that broken pictures are rejected

Standard library only: the PNG is decoded here with zlib and struct.
"""

import math
import os
import struct
import sys
import zlib

LIGHT = 19999          # 16-bit premultiplied channel must be above this
OPAQUE = 65535         # and alpha exactly this
PLAYER = (0, 170, 255)  # a player colour to recolour with


# ---------------------------------------------------------------- PNG reading

def decode_png(data):
    """Returns (width, height, pixels) with pixels a list of (r, g, b, a) in
    8 bits per channel, row by row. Accepts every non-interlaced PNG."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG file")
    pos = 8
    idat = bytearray()
    palette = None
    trns = None
    ihdr = None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        crc = struct.unpack(">I", data[pos + 8 + length:pos + 12 + length])[0]
        if zlib.crc32(kind + body) & 0xFFFFFFFF != crc:
            raise ValueError("bad CRC in chunk %r" % kind)
        pos += 12 + length
        if kind == b"IHDR":
            ihdr = struct.unpack(">IIBBBBB", body)
        elif kind == b"PLTE":
            palette = [tuple(body[i:i + 3]) for i in range(0, len(body), 3)]
        elif kind == b"tRNS":
            trns = bytes(body)
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            break
    if ihdr is None:
        raise ValueError("no IHDR chunk")
    width, height, depth, ctype, _, _, interlace = ihdr
    if interlace:
        raise ValueError("interlaced PNGs are not handled by this check")
    channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[ctype]
    bits = channels * depth
    stride = (width * bits + 7) // 8
    bpp = max(1, bits // 8)
    raw = zlib.decompress(bytes(idat))
    rows = []
    prev = bytearray(stride)
    i = 0
    for _ in range(height):
        ftype = raw[i]
        line = bytearray(raw[i + 1:i + 1 + stride])
        i += 1 + stride
        for x in range(stride):
            a = line[x - bpp] if x >= bpp else 0
            b = prev[x]
            c = prev[x - bpp] if x >= bpp else 0
            if ftype == 1:
                line[x] = (line[x] + a) & 0xFF
            elif ftype == 2:
                line[x] = (line[x] + b) & 0xFF
            elif ftype == 3:
                line[x] = (line[x] + (a + b) // 2) & 0xFF
            elif ftype == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                pred = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                line[x] = (line[x] + pred) & 0xFF
            elif ftype != 0:
                raise ValueError("bad filter type %d" % ftype)
        rows.append(bytes(line))
        prev = line

    def samples(line):
        if depth == 8:
            return list(line)
        if depth == 16:
            return [line[k] << 8 | line[k + 1] for k in range(0, len(line), 2)]
        out = []
        mask = (1 << depth) - 1
        for byte in line:
            for shift in range(8 - depth, -1, -depth):
                out.append((byte >> shift) & mask)
        return out

    maxv = (1 << depth) - 1

    def to8(v):
        return v >> 8 if depth == 16 else v * 255 // maxv

    pixels = []
    for line in rows:
        s = samples(line)
        for x in range(width):
            if ctype == 6:
                r, g, b, a = (to8(v) for v in s[4 * x:4 * x + 4])
            elif ctype == 2:
                raw_px = s[3 * x:3 * x + 3]
                r, g, b = (to8(v) for v in raw_px)
                a = 255
                if trns and list(raw_px) == list(struct.unpack(">HHH", trns)):
                    a = 0
            elif ctype == 4:
                r = g = b = to8(s[2 * x])
                a = to8(s[2 * x + 1])
            elif ctype == 0:
                r = g = b = to8(s[x])
                a = 0 if trns and s[x] == struct.unpack(">H", trns)[0] else 255
            else:
                idx = s[x]
                r, g, b = palette[idx]
                a = trns[idx] if trns and idx < len(trns) else 255
            pixels.append((r, g, b, a))
    return width, height, pixels


# ------------------------------------------------------- recolouring and check

def premultiplied16(px):
    """The pixel as the client's image library sees it: 16-bit channels,
    colour premultiplied by alpha."""
    r, g, b, a = px
    a16 = a * 0x101
    return (r * 0x101 * a16 // 0xFFFF, g * 0x101 * a16 // 0xFFFF,
            b * 0x101 * a16 // 0xFFFF, a16)


def takes_colour(px):
    r, g, b, a = premultiplied16(px)
    return r > LIGHT and g > LIGHT and b > LIGHT and a == OPAQUE


def recolour(pixels, colour):
    rgba = colour + (255,)
    return [rgba if takes_colour(px) else px for px in pixels]


def check(width, height, pixels):
    """Returns (problems, measures); problems is empty when the picture is a
    good node, measures are (inner radius, outer radius, rim pixels,
    recoloured pixels) or None when the ring was not found."""
    problems = []
    if width != 200 or height != 200:
        problems.append("size is %dx%d, want 200x200" % (width, height))
    cx, cy = (width - 1) / 2.0, (height - 1) / 2.0

    def at(x, y):
        return pixels[y * width + x]

    # Radii measured from the centre along the four axes: where the light
    # inside ends and where full opacity ends.
    def first(pred, dx, dy):
        x, y = width // 2, height // 2
        while 0 <= x < width and 0 <= y < height:
            if pred(at(x, y)):
                return math.hypot(x - cx, y - cy)
            x += dx
            y += dy
        return None

    inner, outer = [], []
    for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
        inner.append(first(lambda p: not takes_colour(p), dx, dy))
        outer.append(first(lambda p: p[3] < 255, dx, dy))
    if None in inner or None in outer:
        return problems + ["no ring found: the picture is light or opaque up to its border"], None
    r_in = sum(inner) / 4
    r_out = sum(outer) / 4
    if max(inner) - min(inner) > 2 or max(outer) - min(outer) > 2:
        problems.append("disc or ring is not centred / round (inner %s, outer %s)"
                        % (inner, outer))
    if r_out - r_in < 10:
        problems.append("ring is %.1f px thick, want a thick ring (10 px or more)"
                        % (r_out - r_in))
    if r_in < 0.6 * r_out:
        problems.append("light inside (radius %.1f) is too small for the numbers" % r_in)
    if r_out < 0.45 * width:
        problems.append("node fills too little of the picture (radius %.1f)" % r_out)

    rim = 0
    recoloured = 0
    for y in range(height):
        for x in range(width):
            px = at(x, y)
            d = math.hypot(x - cx, y - cy)
            light = takes_colour(px)
            recoloured += light
            where = "(%d,%d) at radius %.1f: %r" % (x, y, d, px)
            if d <= r_in - 1.5:
                if px != (255, 255, 255, 255):
                    problems.append("inside is not pure opaque white " + where)
            elif r_in + 1.5 <= d <= r_out - 1.5:
                if px[3] != 255 or max(px[:3]) > 40:
                    problems.append("ring is not opaque and dark " + where)
            elif d >= r_out + 1.5:
                if px[3] != 0:
                    problems.append("outside is not transparent " + where)
            if light and d > r_in + 1.5:
                problems.append("pixel outside the disc would be recoloured " + where)
            if 0 < px[3] < 255:
                if abs(d - r_out) > 1.5:
                    problems.append("semi-transparent pixel away from the rim " + where)
                elif max(px[:3]) > 60:
                    problems.append("rim is light and would show a halo " + where)
                else:
                    rim += 1
            if len(problems) > 20:
                return problems + ["..."], None
    if rim < 2 * math.pi * r_out * 0.8:
        problems.append("outer edge is not anti-aliased: %d semi-transparent rim "
                        "pixels, want about %d" % (rim, int(2 * math.pi * r_out)))
    # The recoloured area is the disc: compare with its area.
    want = math.pi * r_in * r_in
    if abs(recoloured - want) > 2 * math.pi * r_in * 1.5:
        problems.append("%d pixels would be recoloured, the disc has about %d"
                        % (recoloured, int(want)))

    # Apply the rule and look at the result.
    after = recolour(pixels, PLAYER)
    mid = (height // 2) * width + width // 2
    if after[mid] != PLAYER + (255,):
        problems.append("centre is %r after recolouring, want %r"
                        % (after[mid], PLAYER + (255,)))
    for before, now in zip(pixels, after):
        if before[3] < 255 and before != now:
            problems.append("a semi-transparent pixel changed when recoloured")
            break
    return problems, (r_in, r_out, rim, recoloured)


# ----------------------------------------------------------------- self test

def synthetic(inner_v=255, inner_a=255, ring_v=0, hard_edge=False, halo=False,
              r_in=82.0, r_out=97.5, size=200):
    """A node drawn with 4x4 supersampling, optionally broken on purpose."""
    c = (size - 1) / 2.0
    px = []
    for y in range(size):
        for x in range(size):
            cover_out = cover_in = 0
            for sy in range(4):
                for sx in range(4):
                    d = math.hypot(x - c + (sx - 1.5) / 4, y - c + (sy - 1.5) / 4)
                    cover_out += d <= r_out
                    cover_in += d <= r_in
            if hard_edge:
                cover_out = 16 if math.hypot(x - c, y - c) <= r_out else 0
            a = cover_out * 255 // 16
            if halo and a == 0 and math.hypot(x - c, y - c) < r_out + 3:
                px.append((255, 255, 255, 40))
                continue
            if a == 0:
                px.append((0, 0, 0, 0))
                continue
            t = cover_in / 16
            v = round(inner_v * t + ring_v * (1 - t))
            if cover_in == 16:
                a = inner_a
            px.append((v, v, v, a))
    return size, size, px


def selftest():
    cases = [
        ("a good node", {}, True),
        ("dark gray inside (not light enough to recolour)", {"inner_v": 70}, False),
        ("inside not fully opaque", {"inner_a": 254}, False),
        ("light gray ring", {"ring_v": 160}, False),
        ("hard outer edge", {"hard_edge": True}, False),
        ("white halo outside", {"halo": True}, False),
        ("thin ring", {"r_in": 92.0}, False),
    ]
    failed = 0
    for name, kw, good in cases:
        problems, _ = check(*synthetic(**kw))
        ok = not problems
        verdict = "accepted" if ok else "rejected"
        right = ok == good
        failed += not right
        print("%-52s %s%s" % (name, verdict, "" if right else "  <-- WRONG"))
    return failed


def main(argv):
    if len(argv) > 1 and argv[1] == "--selftest":
        return 1 if selftest() else 0
    path = argv[1] if len(argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)),
        "..", "..", "src", "boarddraw", "resources", "node.png")
    with open(path, "rb") as f:
        width, height, pixels = decode_png(f.read())
    problems, measures = check(width, height, pixels)
    if not problems:
        r_in, r_out, rim, recoloured = measures
        print("node.png ok: light disc radius %.1f px (%d pixels take the owner's "
              "colour), dark ring to radius %.1f, %d semi-transparent rim pixels"
              % (r_in, recoloured, r_out, rim))
        return 0
    for p in problems:
        print("node.png: " + p, file=sys.stderr)
    return 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
