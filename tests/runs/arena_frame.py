"""The arena frame the pixelation checks take ("实战演练" at the start, 1280 x 720): where its
heroes, floor and HUD text are, and the check that what is no character came out as drawn.

    from arena_frame import HEROES, untouched
    error = untouched(plain, other)   # None, or what changed
"""

HEROES = [(600, 400, 690, 488),    # the active hero, standing at the start
          (400, 400, 480, 488)]    # the sparring hero to its left
FLOOR = (0, 495, 1280, 520)        # the floor strip under them
HUD = [(20, 150, 160, 185),        # the active hero's name under the portrait
       (1140, 25, 1270, 65)]       # the currency
HUD_TEXT = (255, 224, 138)         # the colour of both texts
# The backdrop behind the HUD drifts and follows the camera on real time, so two runs show it a
# little differently: the HUD is compared where its text is, not its edges blended with the sky.
HUD_NEAR = 40                      # per channel, a pixel of the text
HUD_LEAST = 40                     # text pixels a box must show, else the check shows nothing


def differing(a, b, box):
    x0, y0, x1, y1 = box
    return sum(1 for y in range(y0, y1) for x in range(x0, x1) if a(x, y) != b(x, y))


def untouched(plain, other):
    """None when the floor and the HUD's text of `other` are the plain frame's pixel for pixel;
    else what differs (or that the plain frame shows too little text to tell)."""
    floor = differing(plain, other, FLOOR)
    if floor:
        return f"{floor} pixels of the floor changed; only the characters are pixelated"
    for box in HUD:
        x0, y0, x1, y1 = box
        text = [(x, y) for y in range(y0, y1) for x in range(x0, x1)
                if all(abs(c - t) <= HUD_NEAR for c, t in zip(plain(x, y), HUD_TEXT))]
        if len(text) < HUD_LEAST:
            return f"only {len(text)} pixels of HUD text at {box}; the check shows nothing"
        n = sum(1 for x, y in text if plain(x, y) != other(x, y))
        if n:
            return f"{n} pixels of the HUD text at {box} changed; the HUD keeps its resolution"
    return None
