"""Small pictures drawn in code: PNG encoding and an anti-aliased shape painter.

Shapes are signed-distance functions in pixel units; `Canvas.fill` paints a shape with
a colour, blending by coverage (one pixel of soft edge), so icons stay smooth at any
scale the UI shows them.
"""
import math
import struct
import zlib


def png(width, height, rgba_rows):
    """PNG bytes of an RGBA picture given as rows (top first) of bytearrays."""
    raw = bytearray()
    for row in rgba_rows:
        raw.append(0)
        raw.extend(row)

    def chunk(tag, data):
        c = struct.pack(">I", len(data)) + tag + data
        return c + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(raw), 9))
            + chunk(b"IEND", b""))


def rgba(c):
    """(r, g, b[, a]) floats 0..1 -> 4 floats."""
    return (c[0], c[1], c[2], c[3] if len(c) > 3 else 1.0)


class Canvas:
    def __init__(self, width, height, background=(0, 0, 0, 0)):
        self.w, self.h = width, height
        bg = rgba(background)
        self.px = [[list(bg) for _ in range(width)] for _ in range(height)]

    def fill(self, sdf, color, bbox=None):
        """Paints where sdf(x, y) < 0 (pixel centres, y down), anti-aliased."""
        r, g, b, a = rgba(color)
        x0, y0, x1, y1 = bbox if bbox else (0, 0, self.w, self.h)
        x0, y0 = max(0, int(x0) - 2), max(0, int(y0) - 2)
        x1, y1 = min(self.w, int(x1) + 3), min(self.h, int(y1) + 3)
        for y in range(y0, y1):
            row = self.px[y]
            for x in range(x0, x1):
                d = sdf(x + 0.5, y + 0.5)
                cov = 0.5 - d
                if cov <= 0:
                    continue
                k = a * (1.0 if cov >= 1 else cov)
                p = row[x]
                out_a = k + p[3] * (1 - k)
                if out_a <= 0:
                    continue
                for i, c in enumerate((r, g, b)):
                    p[i] = (c * k + p[i] * p[3] * (1 - k)) / out_a
                p[3] = out_a

    def map(self, fn):
        """Sets every pixel to fn(x, y) -> (r, g, b, a)."""
        for y in range(self.h):
            for x in range(self.w):
                self.px[y][x] = list(rgba(fn(x, y)))

    def encode(self):
        rows = []
        for row in self.px:
            b = bytearray()
            for p in row:
                b.extend(max(0, min(255, int(round(v * 255)))) for v in p)
            rows.append(b)
        return png(self.w, self.h, rows)


# --- signed distances (pixels; negative inside) ---------------------------

def circle(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r


def ring(cx, cy, r, width):
    return lambda x, y: abs(math.hypot(x - cx, y - cy) - r) - width / 2


def rounded_box(cx, cy, hw, hh, radius):
    def f(x, y):
        qx = abs(x - cx) - hw + radius
        qy = abs(y - cy) - hh + radius
        return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - radius
    return f


def capsule(ax, ay, bx, by, r):
    def f(x, y):
        px, py, vx, vy = x - ax, y - ay, bx - ax, by - ay
        t = max(0.0, min(1.0, (px * vx + py * vy) / (vx * vx + vy * vy)))
        return math.hypot(px - vx * t, py - vy * t) - r
    return f


def polygon(points):
    """A convex or concave polygon (even-odd), exact distance to its edges."""
    def f(x, y):
        d = float("inf")
        inside = False
        n = len(points)
        for i in range(n):
            ax, ay = points[i]
            bx, by = points[(i + 1) % n]
            vx, vy = bx - ax, by - ay
            t = max(0.0, min(1.0, ((x - ax) * vx + (y - ay) * vy) / (vx * vx + vy * vy or 1)))
            d = min(d, math.hypot(x - ax - vx * t, y - ay - vy * t))
            if (ay > y) != (by > y) and x < ax + (y - ay) * vx / (by - ay):
                inside = not inside
        return -d if inside else d
    return f


def union(*fs):
    return lambda x, y: min(f(x, y) for f in fs)


def grow(f, by):
    """The shape widened by `by` pixels (an outline when painted under the shape)."""
    return lambda x, y: f(x, y) - by
