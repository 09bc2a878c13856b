"""What every generator of a hero on the kit base (make_tolvane_content.py, make_ravelle_content.py,
make_miraxa_content.py, make_corwen_content.py) writes the same way: clip events and clips, the
hero's animator, the one-state animators of its effects, and the files beside them (its sounds, its
hero definition and its HUD portrait). What each hero draws, which clips it has and which events
they raise stay in its own generator.

Standard library only; the files come out byte for byte the same on every run.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import hud_template  # noqa: E402
import make_modebody_content as mb  # noqa: E402
import make_sounds as snd  # noqa: E402
import modebody_art as art  # noqa: E402
from pixelsheet import Sheet  # noqa: E402


def content_folder():
    """The folder a generator writes: its first argument, else the repository's content/."""
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    return sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "content")


# ------------------------------------------------------------------ the hero's sheet

def figure_sheet(st, draw, cols=8):
    """Every state's frames in 64 x 64 cells, `cols` to a row, the states in name order, each sliced
    as "<state>_<frame>" with the feet at the cell's pivot; `draw(sheet, x, y, pose, frame)` paints
    one frame into the cell at (x, y)."""
    total = sum(len(v) for v in st.values())
    s = Sheet(art.CELL * cols, art.CELL * ((total + cols - 1) // cols))
    i = 0
    for state in sorted(st):
        for f, pose in enumerate(st[state]):
            x, y = (i % cols) * art.CELL, (i // cols) * art.CELL
            draw(s, x, y, pose, f)
            s.slice("%s_%d" % (state, f), x, y, art.CELL, art.CELL, art.PIVOT)
            i += 1
    return s


# ------------------------------------------------------------------ clips

def ev(frame, fn, arg=None):
    """An animation event on `frame` calling `fn`, with an int argument when one is given."""
    e = {"frame": frame, "function": fn}
    if arg is not None:
        e["int"] = arg
    return e


def blow(n, strike=2):
    """A melee blow over a clip of `n` frames: the attack areas strike on `strike` and stop on the last."""
    return [ev(strike, "StartAttacking"), ev(n - 1, "StopAttacking")]


def frames(sheet, state, n):
    """The slice names of a sheet state's `n` frames, in order."""
    return ["%s/%s_%d" % (sheet, state, f) for f in range(n)]


def clip(frame_names, rate, loop=False, events=()):
    c = {"frames": list(frame_names), "frameRate": rate, "loop": loop}
    if events:
        c["events"] = list(events)
    return c


# ------------------------------------------------------------------ animators

def controller(states, default="Idle"):
    """The hero's animator: its states, (state, clip name) in order. The kit plays them by name and
    never waits on a transition; the body raises "gethit" whenever a blow staggers the hero, and an
    animator without that trigger warns about it on the first stagger."""
    return {"parameters": [{"name": "gethit", "type": "trigger"}],
            "layers": [{"name": "Base Layer", "defaultState": default,
                        "states": [{"name": s, "clip": c} for s, c in states]}]}


def play_controller(clip_name):
    """An effect's animator: one state, "Play", running its clip."""
    return {"parameters": [], "layers": [{"name": "Base Layer", "defaultState": "Play",
                                          "states": [{"name": "Play", "clip": clip_name}]}]}


def write_hero_animator(content, name, clips, default="Idle"):
    """The hero's clips and its animator: `clips` is (state, clip name, clip) in the animator's order."""
    for _, clip_name, data in clips:
        mb.write_json(os.path.join(content, "clips", clip_name + ".json"), data)
    mb.write_json(os.path.join(content, "animators", name + ".json"),
                  controller([(state, clip_name) for state, clip_name, _ in clips], default))


def write_clips(content, clips):
    for clip_name, data in clips.items():
        mb.write_json(os.path.join(content, "clips", clip_name + ".json"), data)


def write_effect_animators(content, clips, animator_name=lambda clip_name: clip_name):
    """The effects' clips, each with a one-state animator named by `animator_name` of its clip."""
    write_clips(content, clips)
    for clip_name in clips:
        mb.write_json(os.path.join(content, "animators", animator_name(clip_name) + ".json"), play_controller(clip_name))


# ------------------------------------------------------------------ beside the animator

def write_hero_files(content, name, shown, sprite, bar, levels, sounds, slot, portrait):
    """The hero definition (shown name, team-card `sprite`, energy-bar style `bar`, shop `levels` as
    (level, cost, text)), its sounds ((name, maker) pairs) and its HUD portrait `portrait` in `slot`."""
    mb.write_json(os.path.join(content, "data", name + ".json"), mb.kit_hero_data(name, shown, sprite, bar, levels))
    for sound, make in sounds:
        snd.write(os.path.join(content, "sounds"), sound, make())
    picture = mb.kit_hud_portrait(name, slot, portrait, shown)
    hud_template.put_portraits(hud_template.path_in(content), {slot: picture})
