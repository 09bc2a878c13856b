#!/usr/bin/env python3
"""Checks a run of the wind dragon's arena (tests/runs/vyrmoth.json, see tests/runs/README.md).

    python3 tests/runs/check_vyrmoth.py LOG.jsonl STATE.json

From the log: every kind of the dragon's attacks lands on a hero at least once, told apart by what
struck (the projectile, or the attack area of the dragon's body) and by the attack under way (the
`boss_attack` lines); the stance turns to the side after seven completed front attacks (the waking
dive among them) and back after five side ones; nothing hurts the dragon during its waking dive;
the dragon's `death`; the boss reward paid once. From the state dump: the battle summary shows that
reward. Prints what it found; exits 1 with the reasons when something is missing. Standard library
only.
"""
import json
import sys

DRAGON = "Vyrmoth"
RAIN, BULLET = DRAGON + "风雨", DRAGON + "风弹"
CLAWS, BEAM = "ClawArea", "LaserBox"
# (stance, attacktype) of the attack under way -> its name, for blows of the dragon's own areas.
KINDS = {
    ("front", 1, CLAWS): "slam",
    ("front", 2, BEAM): "front laser",
    ("front", 5, CLAWS): "rise and dive",
    ("front", 6, CLAWS): "waking dive",
    ("side", 1, BEAM): "side laser",
    ("side", 2, CLAWS): "rush",
}
ALL_KINDS = ["slam", "front laser", "wind rain", "wind bullets", "rise and dive", "waking dive", "side laser",
             "rush"]
WAKING_DIVE_FRAMES = 204  # the dive clip ends the invincibility 3.4 s in


def read_log(path):
    with open(path, encoding="utf-8") as f:
        return [json.loads(line) for line in f if line.strip()]


def hits_by_kind(events):
    """{kind: [hit lines]} of the dragon's blows on heroes (objects named "...(Clone)")."""
    out = {}
    current = None
    for e in events:
        if e["event"] == "boss_attack" and e.get("boss") == DRAGON:
            current = (e["stance"], e["attacktype"])
        if e["event"] != "hit" or not e["target"].endswith("(Clone)") or e["damage"] <= 0:
            continue
        kind = None
        if e["attacker"] == RAIN:
            kind = "wind rain"
        elif e["attacker"] == BULLET:
            kind = "wind bullets"
        elif e["attacker"] == DRAGON and current:
            kind = KINDS.get(current + (e.get("area"),))
        if kind:
            out.setdefault(kind, []).append(e)
    return out


def attacks_between(events, start, end):
    """The dragon's attacks logged between the lines `start` and `end` (indices); an attack that
    starts is logged, a cancelled one is not, and each runs to its end before the next starts."""
    return [e for e in events[start:end] if e["event"] == "boss_attack" and e.get("boss") == DRAGON]


def check(events, state):
    problems = []
    kinds = hits_by_kind(events)
    for kind in ALL_KINDS:
        if kind in kinds:
            first = kinds[kind][0]
            print(f"{kind}: {len(kinds[kind])} hits, first at frame {first['frame']} on {first['target']}")
        else:
            problems.append(f"no hit of the dragon's {kind} on a hero")

    stances = [i for i, e in enumerate(events) if e["event"] == "boss_stance"]
    attacks = attacks_between(events, 0, len(events))
    if len(stances) < 2:
        problems.append(f"the stance changed {len(stances)} times, not twice")
    else:
        first, second = events[stances[0]], events[stances[1]]
        front = attacks_between(events, 0, stances[0])
        side = attacks_between(events, stances[0], stances[1])
        print(f"stance: side after {len(front)} front attacks, front again after {len(side)} side attacks")
        if first["stance"] != "side" or len(front) != 7:
            problems.append(f"the first switch went {first['stance']} after {len(front)} attacks, not side after 7")
        if second["stance"] != "front" or len(side) != 5 or any(a["stance"] != "side" for a in side):
            problems.append(f"the side stance lasted {len(side)} attacks, not 5")
    if not attacks or attacks[0]["attacktype"] != 6:
        problems.append("the dragon did not wake with its dive")
    else:
        woke = attacks[0]["frame"]
        early = [e for e in events if e["event"] == "hit" and e["target"] == DRAGON
                 and woke <= e["frame"] < woke + WAKING_DIVE_FRAMES]
        if early:
            problems.append(f"the dragon was hurt during its waking dive (frame {early[0]['frame']})")

    deaths = [e for e in events if e["event"] == "death" and e["target"] == DRAGON]
    if not deaths:
        problems.append("the dragon did not die")
    else:
        print(f"the dragon fell at frame {deaths[0]['frame']}")
    paid = [e for e in events if e["event"] == "currency"]
    if len(paid) != 1 or paid[0]["delta"] <= 0:
        problems.append(f"the reward was paid {len(paid)} times")
    else:
        reward = paid[0]["delta"]
        print(f"reward {reward} at frame {paid[0]['frame']}")
        shown = [c["Text"]["text"] for o in state["objects"] if o["name"] == "Description"
                 for c in [o["components"]] if "Text" in c]
        if not any(f"Quillet奖励: {reward}" in t for t in shown):
            problems.append(f"the battle summary does not show the reward {reward}")
    return problems


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    with open(sys.argv[2], encoding="utf-8") as f:
        state = json.load(f)
    problems = check(read_log(sys.argv[1]), state)
    for p in problems:
        print("FAIL:", p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
