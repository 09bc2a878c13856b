"""Draws the combat-feedback sheet content/sprites/feedback.png (+ .json): the eight element icons
(light shapes with a dark rim, tinted by the icon's element colour in the game), the effect
sprites (coin, lock marker, gears, particle dots) and a white square the shock wave and
plain particles draw with."""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pixelsheet import Sheet, rgba, write_sheet  # noqa: E402

LIGHT = rgba("ffffff")
SOFT = rgba("d8d8e0")
RIM = rgba("3a3440")
ICON = 14


def icon_cell(s, index):
    """The mask's top-left corner; the icon's slice is one pixel larger all round, for the rim."""
    return index * (ICON + 2) + 1, 1


# The element icons as pixel masks, 14 x 14, '#' filled; the rim is drawn around the filled area.
MASKS = {
    "ice": [
        "......##......",
        "....#.##.#....",
        ".....####.....",
        ".##...##...##.",
        "..##..##..##..",
        "...########...",
        "######..######",
        "######..######",
        "...########...",
        "..##..##..##..",
        ".##...##...##.",
        ".....####.....",
        "....#.##.#....",
        "......##......",
    ],
    "rock": [
        "..............",
        "....######....",
        "...########...",
        "..##########..",
        ".############.",
        ".############.",
        "##############",
        "##############",
        ".############.",
        "..##########..",
        "...########...",
        "....######....",
        ".....####.....",
        "..............",
    ],
    "water": [
        "......##......",
        "......##......",
        ".....####.....",
        ".....####.....",
        "....######....",
        "...########...",
        "...########...",
        "..##########..",
        "..##########..",
        "..##########..",
        "..##########..",
        "...########...",
        "....######....",
        "..............",
    ],
    "fire": [
        "......#.......",
        ".....##.......",
        ".....###...#..",
        "....####..##..",
        "..#.#####.##..",
        "..##########..",
        ".###########..",
        ".############.",
        ".#####..#####.",
        ".####....####.",
        ".####....####.",
        "..####..####..",
        "...########...",
        "..............",
    ],
    "grass": [
        "..........####",
        "........######",
        ".......#######",
        "......########",
        ".....########.",
        "....########..",
        "....#######...",
        "...#######....",
        "...######.....",
        "..#####.......",
        "..###.........",
        ".##...........",
        "##............",
        "#.............",
    ],
    "thunder": [
        "......######..",
        ".....######...",
        ".....#####....",
        "....#####.....",
        "...#####......",
        "...#########..",
        "..#########...",
        ".....#####....",
        ".....####.....",
        "....####......",
        "....###.......",
        "...###........",
        "...##.........",
        "..#...........",
    ],
    "wind": [
        "..............",
        "..........###.",
        "#########..###",
        "##########..##",
        "..........####",
        ".....########.",
        "..............",
        "#############.",
        "##############",
        "............##",
        "....#######.##",
        "...##....#####",
        "....###..####.",
        "..............",
    ],
}


def draw_mask(s, ox, oy, mask):
    filled = {(x, y) for y, row in enumerate(mask) for x, ch in enumerate(row) if ch == "#"}
    for (x, y) in filled:
        s.put(ox + x, oy + y, SOFT if (x * 3 + y) % 7 == 0 else LIGHT)
    for y in range(-1, ICON + 1):
        for x in range(-1, ICON + 1):
            if (x, y) not in filled and any((x + dx, y + dy) in filled for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1))):
                s.put(ox + x, oy + y, RIM)


ELEMENTS = ["ice", "rock", "water", "fire", "grass", "thunder", "wind"]


def draw_coin(s, ox, oy):
    s.disc(ox + 4, oy + 4, 4, rgba("8a5a10"))
    s.disc(ox + 4, oy + 4, 3, rgba("ffcc33"))
    s.rect(ox + 3, oy + 2, 2, 5, rgba("fff1a0"))


def draw_lock(s, ox, oy):
    red, white = rgba("ff4050"), rgba("ffffff")
    for cx, cy in ((0, 0), (11, 0), (0, 11), (11, 11)):  # four corner brackets
        s.rect(ox + cx, oy + cy + (0 if cy == 0 else 4), 5, 1, red)
        s.rect(ox + cx + (0 if cx == 0 else 4), oy + cy, 1, 5, red)
    s.rect(ox + 7, oy + 5, 2, 6, white)
    s.rect(ox + 5, oy + 7, 6, 2, white)


def draw_gear(s, ox, oy, size, teeth):
    c = (size - 1) / 2.0
    outer, inner, hole = c, c * 0.72, c * 0.28
    body, rim = rgba("c8cdd8"), rgba("4a5060")
    for y in range(size):
        for x in range(size):
            dx, dy = x - c, y - c
            r = math.hypot(dx, dy)
            a = math.atan2(dy, dx)
            tooth = math.cos(a * teeth) > 0.2
            if hole < r < (outer if tooth else inner):
                s.put(ox + x, oy + y, rim if r > (outer if tooth else inner) - 1.2 or r < hole + 1 else body)


def draw_dot(s, ox, oy, size, colour):
    c = (size - 1) / 2.0
    for y in range(size):
        for x in range(size):
            r = math.hypot(x - c, y - c) / (c + 0.5)
            if r <= 1:
                a = int(255 * (1 - r * r) ** 0.5)
                s.put(ox + x, oy + y, colour[:3] + (max(a, 60),))


def build():
    s = Sheet(160, 64)
    for i, name in enumerate(ELEMENTS):
        ox, oy = icon_cell(s, i)
        draw_mask(s, ox, oy, MASKS[name])
        s.slice("element_" + name, ox - 1, oy - 1, ICON + 2, ICON + 2, (0.5, 0.5))
    ox, oy = icon_cell(s, 7)
    s.slice("element_none", ox - 1, oy - 1, ICON + 2, ICON + 2, (0.5, 0.5))  # left empty: no aura shows nothing
    draw_coin(s, 0, 16)
    s.slice("coin", 0, 16, 9, 9, (0.5, 0.5))
    draw_lock(s, 12, 16)
    # The marker's effect shows it at half its target's scale: twice the sheet's size keeps it a
    # whole unit across on a creature of scale 1.
    s.slice("lock_marker", 12, 16, 16, 16, (0.5, 0.5), pixels_per_unit=8)
    draw_gear(s, 62, 16, 16, 8)
    s.slice("gear", 62, 16, 16, 16, (0.5, 0.5))
    draw_gear(s, 80, 16, 32, 12)
    s.slice("gear_large", 80, 16, 32, 32, (0.5, 0.5))
    draw_dot(s, 114, 16, 6, rgba("ffffff"))
    s.slice("spark", 114, 16, 6, 6, (0.5, 0.5))
    draw_dot(s, 122, 16, 8, rgba("c8b8a8"))
    s.slice("dust", 122, 16, 8, 8, (0.5, 0.5))
    s.rect(132, 16, 16, 16, rgba("ffffff"))
    s.slice("white", 132, 16, 16, 16, (0.5, 0.5))
    return s


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "content", "sprites")
    write_sheet(out_dir, "feedback", build())


if __name__ == "__main__":
    main()
