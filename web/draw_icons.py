#!/usr/bin/env python3
"""Draws the web app's PNG icons from the app's own icon (packaging/ruler.svg), which is made
of rectangles (rounded or not, filled and stroked) and straight lines, in a 128 x 128 box:
  icon-192.png, icon-512.png       the icon on a clear ground (the manifest's "any" icons);
  icon-maskable-512.png            on the app's face colour to every edge, the drawing inside
                                   the middle 80 % circle a launcher's mask keeps;
  apple-touch-icon.png (180)       on that colour (the home screen shows no transparency).
Each pixel is the average of 4 x 4 samples. Needs python3-numpy.
  draw_icons.py ICON.svg OUTPUT_DIR"""
import os
import struct
import sys
import xml.etree.ElementTree as ET
import zlib

import numpy as np

SUPERSAMPLE = 4
FACE = "#F7F5EF"


def colour(text):
    text = text.lstrip("#")
    return np.array([int(text[i:i + 2], 16) / 255.0 for i in (0, 2, 4)])


def shapes(svg_path):
    """The icon's shapes in drawing order: (kind, geometry, fill, stroke, stroke width)."""
    root = ET.parse(svg_path).getroot()
    box = [float(v) for v in root.get("viewBox", "0 0 128 128").split()]
    found = []

    def walk(node, inherited):
        style = dict(inherited)
        for key in ("fill", "stroke", "stroke-width"):
            if node.get(key) is not None:
                style[key] = node.get(key)
        tag = node.tag.split("}")[-1]
        num = lambda name, default=0.0: float(node.get(name, default))
        if tag == "rect":
            found.append(("rect", (num("x"), num("y"), num("width"), num("height"), num("rx")), style))
        elif tag == "line":
            found.append(("line", (num("x1"), num("y1"), num("x2"), num("y2")), style))
        elif tag not in ("svg", "g"):
            raise SystemExit(f"draw_icons: {svg_path} has a <{tag}>, which this drawing does not know")
        for child in node:
            walk(child, style)

    walk(root, {"fill": "#000000", "stroke": "none", "stroke-width": "1"})
    return box, found


def inside_rounded(px, py, x, y, w, h, r):
    """Whether each sample lies in the rectangle with corners rounded by r."""
    if w <= 0 or h <= 0:
        return np.zeros(px.shape, bool)
    r = max(0.0, min(r, w / 2, h / 2))
    cx = np.clip(px, x + r, x + w - r)
    cy = np.clip(py, y + r, y + h - r)
    inside_box = (px >= x) & (px <= x + w) & (py >= y) & (py <= y + h)
    return inside_box & ((px - cx) ** 2 + (py - cy) ** 2 <= r * r)


def on_segment(px, py, x1, y1, x2, y2, width):
    """Whether each sample lies on the segment drawn `width` wide with flat ends."""
    dx, dy = x2 - x1, y2 - y1
    length2 = dx * dx + dy * dy
    if length2 == 0:
        return np.zeros(px.shape, bool)
    t = ((px - x1) * dx + (py - y1) * dy) / length2
    distance = np.abs((px - x1) * dy - (py - y1) * dx) / np.sqrt(length2)
    return (t >= 0) & (t <= 1) & (distance <= width / 2)


def draw(svg_path, size, ground, content_share):
    """The icon at size x size: RGBA bytes. The drawing is scaled by content_share about the
    middle, over `ground` (a colour, or None for clear)."""
    (bx, by, bw, bh), found = shapes(svg_path)
    n = size * SUPERSAMPLE
    # Sample centres, in the icon's own units.
    grid = (np.arange(n) + 0.5) / n
    scale = content_share
    ux = bx + bw * (0.5 + (grid - 0.5) / scale)
    uy = by + bh * (0.5 + (grid - 0.5) / scale)
    px, py = np.meshgrid(ux, uy)
    rgb = np.zeros((n, n, 3))
    alpha = np.zeros((n, n))
    if ground is not None:
        rgb[:] = colour(ground)
        alpha[:] = 1

    def paint(mask, paint_colour):
        a = mask.astype(float)
        out = a + alpha * (1 - a)
        keep = out > 0
        for c in range(3):
            mixed = paint_colour[c] * a + rgb[..., c] * alpha * (1 - a)
            rgb[..., c] = np.where(keep, mixed / np.where(keep, out, 1), 0)
        alpha[:] = out

    for kind, g, style in found:
        fill, stroke, width = style["fill"], style["stroke"], float(style["stroke-width"])
        if kind == "rect":
            x, y, w, h, r = g
            if fill != "none":
                paint(inside_rounded(px, py, x, y, w, h, r), colour(fill))
            if stroke != "none":
                outer = inside_rounded(px, py, x - width / 2, y - width / 2, w + width, h + width, r + width / 2)
                inner = inside_rounded(px, py, x + width / 2, y + width / 2, w - width, h - width, max(r - width / 2, 0))
                paint(outer & ~inner, colour(stroke))
        elif stroke != "none":
            paint(on_segment(px, py, *g, width), colour(stroke))

    # Average each SUPERSAMPLE x SUPERSAMPLE block, colours weighted by their coverage.
    def block_mean(a):
        return a.reshape(size, SUPERSAMPLE, size, SUPERSAMPLE).mean(axis=(1, 3))

    a = block_mean(alpha)
    out = np.zeros((size, size, 4))
    for c in range(3):
        out[..., c] = np.where(a > 0, block_mean(rgb[..., c] * alpha) / np.where(a > 0, a, 1), 0)
    out[..., 3] = a
    return (np.clip(np.round(out * 255), 0, 255)).astype(np.uint8)


def write_png(path, pixels):
    height, width, _ = pixels.shape
    rows = b"".join(b"\x00" + pixels[y].tobytes() for y in range(height))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")
    with open(path + ".tmp", "wb") as f:
        f.write(png)
    os.replace(path + ".tmp", path)


def main():
    svg, out = sys.argv[1], sys.argv[2]
    os.makedirs(out, exist_ok=True)
    # The maskable icon's safe zone is the circle of 40 % of the size about the middle: the
    # drawing (112 x 48 of 128, stroke included) is scaled to fit inside it.
    for name, size, ground, share in (("icon-192.png", 192, None, 1.0), ("icon-512.png", 512, None, 1.0),
                                      ("icon-maskable-512.png", 512, FACE, 0.78),
                                      ("apple-touch-icon.png", 180, FACE, 0.9)):
        write_png(os.path.join(out, name), draw(svg, size, ground, share))


if __name__ == "__main__":
    main()
