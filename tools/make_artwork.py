#!/usr/bin/env python3
"""Draws the program's icon group and side picture.

make_artwork.py ICON.ico PICTURE.bmp

The icon: a deep-blue rounded tile with a white sweeping arc (the cleaner's
stroke) and a small four-pointed sparkle. The side picture uses the same
blues: a vertical gradient with the arc repeated large and sparkles above it.
Icons are 32-bit DIBs with alpha (256, 128, 64, 48, 32, 16 px); the picture
is 180 x 390, 8 bits per pixel, 255 palette colours, bottom-up.
"""
import math
import struct
import sys

TOP = (24, 58, 122)      # deep blue
BOTTOM = (18, 132, 168)  # teal
WHITE = (255, 255, 255)


def lerp(a, b, t):
    return tuple(round(x + (y - x) * t) for x, y in zip(a, b))


def coverage(fn, x, y, samples=4):
    """Fraction of a pixel inside the shape fn(px, py), by supersampling."""
    inside = 0
    for i in range(samples):
        for j in range(samples):
            if fn(x + (i + 0.5) / samples, y + (j + 0.5) / samples):
                inside += 1
    return inside / (samples * samples)


def arc(cx, cy, r_in, r_out, a0, a1):
    def inside(px, py):
        dx, dy = px - cx, py - cy
        d = math.hypot(dx, dy)
        if not (r_in <= d <= r_out):
            return False
        a = math.degrees(math.atan2(-dy, dx)) % 360
        return a0 <= a <= a1
    return inside


def sparkle(cx, cy, r):
    def inside(px, py):
        dx, dy = abs(px - cx), abs(py - cy)
        # A four-pointed star: the area under a concave curve in each quadrant.
        return (dx / r) ** 0.5 + (dy / r) ** 0.5 <= 1.0
    return inside


def rounded_square(size, radius):
    def inside(px, py):
        qx = min(max(px, radius), size - radius)
        qy = min(max(py, radius), size - radius)
        return math.hypot(px - qx, py - qy) <= radius
    return inside


def icon_pixels(n):
    s = float(n)
    tile = rounded_square(s, s * 0.2)
    stroke = arc(s * 0.5, s * 0.56, s * 0.22, s * 0.34, 200, 340)
    star = sparkle(s * 0.7, s * 0.3, s * 0.16)
    rows = []
    for y in range(n):
        row = []
        for x in range(n):
            alpha = coverage(tile, x, y)
            color = lerp(TOP, BOTTOM, y / max(n - 1, 1))
            white = max(coverage(stroke, x, y), coverage(star, x, y))
            color = lerp(color, WHITE, white)
            row.append((color, round(alpha * 255)))
        rows.append(row)
    return rows


def icon_image(n):
    header = struct.pack('<IiiHHIIiiII', 40, n, 2 * n, 1, 32, 0, 0, 0, 0, 0, 0)
    pixels = bytearray()
    for row in reversed(icon_pixels(n)):
        for (r, g, b), a in row:
            # Colour premultiplied by nothing: DIB icons carry straight alpha.
            pixels += bytes((b, g, r, a))
    mask_row = ((n + 31) // 32) * 4
    mask = bytes(mask_row * n)
    return header + bytes(pixels) + mask


def write_icon(path):
    sizes = [256, 128, 64, 48, 32, 16]
    images = [icon_image(n) for n in sizes]
    out = bytearray(struct.pack('<HHH', 0, 1, len(sizes)))
    offset = 6 + 16 * len(sizes)
    for n, data in zip(sizes, images):
        dim = 0 if n == 256 else n
        out += struct.pack('<BBBBHHII', dim, dim, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    for data in images:
        out += data
    with open(path, 'wb') as f:
        f.write(out)


def write_picture(path):
    width, height = 180, 390
    # Palette: 160 shades of the gradient, then 95 steps from each shade toward white.
    base = [lerp(TOP, BOTTOM, i / 159) for i in range(160)]
    highlights = [lerp(lerp(TOP, BOTTOM, 0.5), WHITE, 0.2 + 0.8 * i / 94) for i in range(95)]
    palette = base + highlights
    assert len(palette) == 255

    shapes = [
        arc(90, 250, 52, 74, 195, 345),
        arc(90, 250, 84, 92, 205, 335),
        sparkle(128, 150, 22),
        sparkle(58, 118, 12),
        sparkle(112, 88, 8),
    ]
    rows = []
    for y in range(height):
        row = bytearray()
        shade = round(159 * y / (height - 1))
        for x in range(width):
            white = max(coverage(shape, x, y, 3) for shape in shapes)
            if white > 0.05:
                row.append(160 + round(94 * white))
            else:
                row.append(shade)
        rows.append(bytes(row))

    row_bytes = (width + 3) // 4 * 4
    image = b''.join(r + bytes(row_bytes - width) for r in reversed(rows))
    info = struct.pack('<IiiHHIIiiII', 40, width, height, 1, 8, 0, len(image), 2834, 2834, 255, 255)
    colours = b''.join(bytes((b, g, r, 0)) for r, g, b in palette)
    offset = 14 + len(info) + len(colours)
    header = struct.pack('<2sIHHI', b'BM', offset + len(image), 0, 0, offset)
    with open(path, 'wb') as f:
        f.write(header + info + colours + image)


if __name__ == '__main__':
    write_icon(sys.argv[1])
    write_picture(sys.argv[2])
