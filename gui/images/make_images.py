#!/usr/bin/env python3
"""Draws the program's own PNG images (toolbar, weather icons, window icon).

Each file is named <resource id>_<name>.png; the build compiles every PNG of
this folder into the executable under its id. Run this script again after a
change; it needs nothing beyond the standard library.
"""
import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
SS = 4  # samples per pixel and axis


class Canvas:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = [[(0, 0, 0, 0)] * w for _ in range(h)]

    def shape(self, inside, rgb, alpha=1.0):
        """Paints the points for which inside(x, y) holds, antialiased."""
        for y in range(self.h):
            for x in range(self.w):
                hits = 0
                for sy in range(SS):
                    for sx in range(SS):
                        if inside(x + (sx + 0.5) / SS, y + (sy + 0.5) / SS):
                            hits += 1
                if hits:
                    self.blend(x, y, rgb, alpha * hits / (SS * SS))

    def blend(self, x, y, rgb, a):
        r0, g0, b0, a0 = self.px[y][x]
        a0 /= 255.0
        out = a + a0 * (1 - a)
        if out <= 0:
            return
        mix = [(c * a + c0 * a0 * (1 - a)) / out for c, c0 in zip(rgb, (r0, g0, b0))]
        self.px[y][x] = (round(mix[0]), round(mix[1]), round(mix[2]), round(out * 255))

    # shapes -------------------------------------------------------------
    def rect(self, x0, y0, x1, y1, rgb, alpha=1.0):
        self.shape(lambda x, y: x0 <= x < x1 and y0 <= y < y1, rgb, alpha)

    def frame(self, x0, y0, x1, y1, rgb, t=1.0):
        self.shape(lambda x, y: x0 <= x < x1 and y0 <= y < y1 and not (
            x0 + t <= x < x1 - t and y0 + t <= y < y1 - t), rgb)

    def ellipse(self, cx, cy, rx, ry, rgb, alpha=1.0):
        self.shape(lambda x, y: ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1, rgb, alpha)

    def ring(self, cx, cy, r, t, rgb):
        self.shape(lambda x, y: r - t <= math.hypot(x - cx, y - cy) <= r, rgb)

    def line(self, x0, y0, x1, y1, t, rgb):
        dx, dy = x1 - x0, y1 - y0
        n2 = dx * dx + dy * dy

        def inside(x, y):
            u = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / n2))
            return math.hypot(x - (x0 + u * dx), y - (y0 + u * dy)) <= t / 2
        self.shape(inside, rgb)

    def polygon(self, pts, rgb):
        def inside(x, y):
            c = False
            j = len(pts) - 1
            for i in range(len(pts)):
                xi, yi = pts[i]
                xj, yj = pts[j]
                if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                    c = not c
                j = i
            return c
        self.shape(inside, rgb)

    def glyph(self, rows, x0, y0, rgb, scale=1):
        for j, row in enumerate(rows):
            for i, ch in enumerate(row):
                if ch != ".":
                    self.rect(x0 + i * scale, y0 + j * scale, x0 + (i + 1) * scale, y0 + (j + 1) * scale, rgb)

    def save(self, name):
        raw = b"".join(b"\0" + bytes(c for p in row for c in p) for row in self.px)

        def chunk(kind, data):
            return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
        png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", self.w, self.h, 8, 6, 0, 0, 0))
        png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
        with open(os.path.join(HERE, name), "wb") as f:
            f.write(png)


BLACK, WHITE = (0, 0, 0), (255, 255, 255)
GREY, DARK = (150, 150, 150), (70, 70, 70)
GREEN, TURF = (40, 150, 60), (0, 128, 0)
BLUE, RED = (40, 90, 200), (220, 40, 40)


def toolbar(name, draw):
    c = Canvas(36, 24)
    draw(c)
    c.save(name)


def acquire(c):  # a green arrow into a tray
    c.rect(8, 17, 28, 21, DARK)
    c.rect(10, 17, 26, 19, GREY)
    c.rect(15, 2, 21, 11, GREEN)
    c.polygon([(10, 10), (26, 10), (18, 18)], GREEN)


def printer(c):
    c.rect(11, 2, 25, 9, WHITE)
    c.frame(11, 2, 25, 9, DARK)
    c.rect(6, 8, 30, 18, GREY)
    c.frame(6, 8, 30, 18, DARK)
    c.rect(11, 14, 25, 22, WHITE)
    c.frame(11, 14, 25, 22, DARK)
    c.rect(26, 10, 28, 12, GREEN)


def calendar(c, mark=None):
    c.rect(8, 3, 28, 22, WHITE)
    c.frame(8, 3, 28, 22, DARK)
    c.rect(8, 3, 28, 8, RED)
    for j in range(3):
        for i in range(4):
            c.rect(10 + i * 4.5, 10 + j * 4, 12 + i * 4.5, 12 + j * 4, DARK)
    if mark:
        mark(c)


def star(c, cx, cy, r, rgb):
    pts = []
    for k in range(10):
        a = -math.pi / 2 + k * math.pi / 5
        rr = r if k % 2 == 0 else r * 0.45
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    c.polygon(pts, rgb)


def jockey(c):  # a riding helmet
    c.ellipse(18, 13, 8, 8, (230, 120, 20))
    c.rect(10, 13, 26, 15, (250, 200, 40))
    c.rect(20, 14, 30, 16, DARK)
    c.ellipse(18, 18, 5, 4, (255, 220, 180))


def trainer(c):  # a person with a cap
    c.ellipse(18, 8, 4.5, 4.5, (255, 220, 180))
    c.rect(13, 3, 23, 6, BLUE)
    c.ellipse(18, 21, 8, 7, BLUE)


def read_file(c):  # a folder with an arrow
    c.rect(5, 7, 15, 10, (230, 180, 60))
    c.rect(5, 9, 27, 21, (240, 200, 80))
    c.frame(5, 9, 27, 21, (160, 120, 30))
    c.rect(24, 3, 28, 11, GREEN)
    c.polygon([(21, 10), (31, 10), (26, 16)], GREEN)


def track(c):  # an oval turf course
    c.ellipse(18, 12, 15, 9, TURF)
    c.ellipse(18, 12, 10, 5, (200, 230, 200))
    c.rect(24, 3, 25.5, 8, WHITE)


def home(c):
    c.polygon([(18, 2), (31, 12), (5, 12)], RED)
    c.rect(8, 12, 28, 22, WHITE)
    c.frame(8, 12, 28, 22, DARK)
    c.rect(16, 15, 21, 22, (150, 90, 40))


QUESTION = [
    ".###.",
    "#...#",
    "....#",
    "...#.",
    "..#..",
    ".....",
    "..#..",
]


def help_icon(c):
    c.ellipse(18, 12, 10, 10, BLUE)
    c.glyph(QUESTION, 13, 5.5, WHITE, 2)


def sun():
    c = Canvas(24, 24)
    for k in range(8):
        a = k * math.pi / 4
        c.line(12 + 7 * math.cos(a), 12 + 7 * math.sin(a), 12 + 11 * math.cos(a), 12 + 11 * math.sin(a), 2, RED)
    c.ellipse(12, 12, 6, 6, RED)
    c.save("159_sun.png")


def cloud_shape(c, dy, fill):
    outline = (120, 120, 130)
    for cx, cy, r in ((7, 9, 5.5), (13, 6, 6), (18, 9, 5.5)):
        c.ellipse(cx, cy + dy, r + 1, r + 1, outline)
    c.rect(3, 9 + dy, 22, 15 + dy, outline)
    for cx, cy, r in ((7, 9, 5.5), (13, 6, 6), (18, 9, 5.5)):
        c.ellipse(cx, cy + dy, r, r, fill)
    c.rect(3, 9 + dy, 22, 14 + dy, fill)


def cloud():
    c = Canvas(24, 15)
    cloud_shape(c, 0, WHITE)
    c.save("150_cloud.png")


def rain():
    c = Canvas(24, 22)
    cloud_shape(c, 0, (200, 200, 210))
    for x in (6, 12, 18):
        c.line(x, 16, x - 2, 21, 1.6, BLUE)
    c.save("151_rain.png")


def light_rain():
    c = Canvas(23, 24)
    c.shape(lambda x, y: y <= 11 and (x - 11.5) ** 2 + (y - 11) ** 2 <= 100, BLUE)
    c.line(11.5, 11, 11.5, 20, 1.6, DARK)
    c.shape(lambda x, y: y >= 19 and 14 >= y - 0 and abs(math.hypot(x - 9, y - 20) - 2.5) <= 0.8 and x <= 11.5, DARK)
    for x, y in ((3, 16), (19, 16), (20, 21)):
        c.line(x, y, x - 1, y + 3, 1.4, (90, 150, 230))
    c.save("152_light_rain.png")


def snowflake():
    c = Canvas(21, 24)
    cx, cy = 10.5, 12
    ice = (70, 140, 220)
    for k in range(6):
        a = math.pi / 2 + k * math.pi / 3
        ex, ey = cx + 9.5 * math.cos(a), cy + 9.5 * math.sin(a)
        c.line(cx, cy, ex, ey, 1.8, ice)
        mx, my = cx + 6 * math.cos(a), cy + 6 * math.sin(a)
        for s in (-1, 1):
            b = a + s * math.pi / 4
            c.line(mx, my, mx + 3 * math.cos(b), my + 3 * math.sin(b), 1.4, ice)
    c.save("155_snow.png")


K = [
    "#...#",
    "#..#.",
    "#.#..",
    "##...",
    "#.#..",
    "#..#.",
    "#...#",
]


def app_icon():
    c = Canvas(32, 32)
    c.ellipse(16, 16, 15, 15, TURF)
    c.ring(16, 16, 11, 1.5, WHITE)
    c.glyph(K, 11, 9, WHITE, 2)
    c.save("101_app.png")


def meeting_arrow(name, right):
    """20 x 20: a day's sheet with an arrow to the next or the previous one."""
    c = Canvas(20, 20)
    c.rect(3, 2, 17, 18, WHITE)
    c.frame(3, 2, 17, 18, DARK)
    c.rect(3, 2, 17, 5, RED)
    if right:
        c.polygon([(6, 8), (12, 8), (12, 6), (16, 11), (12, 16), (12, 14), (6, 14)], BLUE)
    else:
        c.polygon([(14, 8), (8, 8), (8, 6), (4, 11), (8, 16), (8, 14), (14, 14)], BLUE)
    c.save(name)


def main():
    toolbar("129_print.png", printer)
    toolbar("130_jvimport.png", acquire)
    toolbar("132_homepage.png", home)
    toolbar("133_help.png", help_icon)
    toolbar("134_babaidx_select.png", track)
    toolbar("135_babaidx_read.png", read_file)
    toolbar("138_trainer.png", trainer)
    toolbar("139_jockey.png", jockey)
    toolbar("142_tokubetsu.png", lambda c: calendar(c, lambda c: star(c, 25, 18, 6, (240, 180, 0))))
    toolbar("145_kaisai.png", calendar)
    sun()
    cloud()
    rain()
    light_rain()
    snowflake()
    app_icon()
    meeting_arrow("170_next.png", True)
    meeting_arrow("171_previous.png", False)


if __name__ == "__main__":
    main()
