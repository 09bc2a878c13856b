"""The pixel-sheet canvas shared by every art generator: drawing primitives, a PNG writer (zlib +
struct, standard library only), the slice-table writer, and the small pieces the hero tools share
(arcs and rings on a sheet, pose lists, animation clips over a sheet's slices, the JSON writer of
their content files). Byte-identical output on every run."""
import json
import math
import os
import struct
import zlib

PIXELS_PER_UNIT = 16


class Sheet:
    def __init__(self, width, height):
        self.width = width
        self.height = height
        self.pixels = [(0, 0, 0, 0)] * (width * height)
        self.slices = {}

    def put(self, x, y, rgba):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.pixels[y * self.width + x] = rgba

    def rect(self, x, y, w, h, rgba):
        for yy in range(y, y + h):
            for xx in range(x, x + w):
                self.put(xx, yy, rgba)

    def outline(self, x, y, w, h, rgba):
        for xx in range(x, x + w):
            self.put(xx, y, rgba)
            self.put(xx, y + h - 1, rgba)
        for yy in range(y, y + h):
            self.put(x, yy, rgba)
            self.put(x + w - 1, yy, rgba)

    def line(self, x0, y0, x1, y1, rgba, width=1):
        # Bresenham, thickened downwards for blades.
        dx, dy = abs(x1 - x0), -abs(y1 - y0)
        sx, sy = (1 if x0 < x1 else -1), (1 if y0 < y1 else -1)
        err = dx + dy
        while True:
            for w in range(width):
                self.put(x0, y0 + w, rgba)
            if x0 == x1 and y0 == y1:
                break
            e2 = 2 * err
            if e2 >= dy:
                err += dy
                x0 += sx
            if e2 <= dx:
                err += dx
                y0 += sy

    def disc(self, cx, cy, r, rgba):
        for yy in range(cy - r, cy + r + 1):
            for xx in range(cx - r, cx + r + 1):
                if (xx - cx) ** 2 + (yy - cy) ** 2 <= r * r + r:
                    self.put(xx, yy, rgba)

    def slice(self, name, x, y, w, h, pivot, pixels_per_unit=None):
        self.slices[name] = {"rect": [x, y, w, h], "pivot": list(pivot)}
        if pixels_per_unit is not None:  # a slice drawn at another scale than the sheet's
            self.slices[name]["pixelsPerUnit"] = pixels_per_unit

    def png(self):
        raw = bytearray()
        for y in range(self.height):
            raw.append(0)  # filter: none
            for x in range(self.width):
                raw.extend(self.pixels[y * self.width + x])

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

        header = struct.pack(">IIBBBBB", self.width, self.height, 8, 6, 0, 0, 0)  # 8-bit RGBA
        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
                chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


def draw_brick_pillar(s, ox, oy, h):
    """A stone pillar 16 px wide and h tall, bricks offset row by row, moss on its cap."""
    stone, dark, moss, light = rgba("6d6a78"), rgba("4a4855"), rgba("4f8f4a"), rgba("8e8a9c")
    s.rect(ox, oy, 16, h, stone)
    s.outline(ox, oy, 16, h, dark)
    for row in range(0, h, 6):
        s.rect(ox, oy + row, 16, 1, dark)
        x = 5 if (row // 6) % 2 else 11
        s.rect(ox + x, oy + row, 1, 6, dark)
        s.put(ox + 2 + (row // 6) % 5, oy + row + 2, light)
    s.rect(ox, oy, 16, 4, moss)
    for x in range(1, 16, 3):
        s.put(ox + x, oy + 4 + x % 2, moss)


def arc(s, ox, oy, cx, cy, r, a0, a1, colour, width=2):
    """An arc of `width` pixels inward from radius r, from a0 to a1 degrees (counter-clockwise, y up)
    about (cx, cy) of the cell at (ox, oy)."""
    for a in range(a0, a1 + 1, 3):
        for w in range(width):
            s.put(ox + cx + int(round((r - w) * math.cos(math.radians(a)))),
                  oy + cy - int(round((r - w) * math.sin(math.radians(a)))), colour)


def ring(s, ox, oy, cx, cy, r, colour, step=8):
    """A dotted circle: a pixel every `step` degrees."""
    for a in range(0, 360, step):
        s.put(ox + cx + int(round(r * math.cos(math.radians(a)))), oy + cy - int(round(r * math.sin(math.radians(a)))),
              colour)


def frames(n, **kw):
    """n poses with the same fields, numbered f = 0 ... n - 1."""
    return [dict(kw, f=i) for i in range(n)]


def clip(frame_names, rate, loop, events=None):
    """An animation clip over sprite names; `events` are (frame, event) pairs."""
    c = {"frames": frame_names, "frameRate": rate, "loop": loop}
    if events:
        c["events"] = [dict(e, frame=frame) for frame, e in events]
    return c


def write_json(path, data):
    """A content file as the hero tools write them: two-space indent, Chinese written plain."""
    with open(path, "w", encoding="utf-8") as f:
        f.write(json.dumps(data, ensure_ascii=False, indent=2) + "\n")


def rgba(h, a=255):
    return (int(h[0:2], 16), int(h[2:4], 16), int(h[4:6], 16), a)


def write_sheet(out_dir, name, sheet):
    os.makedirs(out_dir, exist_ok=True)
    with open(os.path.join(out_dir, name + ".png"), "wb") as f:
        f.write(sheet.png())
    lines = ['    %s: %s' % (json.dumps(k), json.dumps(sheet.slices[k], sort_keys=True))
             for k in sorted(sheet.slices)]
    text = '{\n  "pixelsPerUnit": %d,\n  "slices": {\n%s\n  }\n}\n' % (PIXELS_PER_UNIT, ",\n".join(lines))
    json.loads(text)
    with open(os.path.join(out_dir, name + ".json"), "w", encoding="utf-8") as f:
        f.write(text)
