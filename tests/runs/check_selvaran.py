#!/usr/bin/env python3
"""Checks the Selvaran run (tests/runs/README.md): the normal combo, the skill, the hold-to-transform,
the Mingxin moves, the Feiguang hold that ends the transformation in the ultimate with its volley,
and the switch-out in the air that leaves with the plunge. Every hit by the hero or by what it
spawned (its swords, blades and areas) is put down to the last move or sequence it started before.

    python3 tests/runs/check_selvaran.py selvaran.jsonl
"""
import json
import sys

HERO = "Selvaran(Clone)"
SPAWNED = ("SelvaranSword(Clone)", "SelvaranBlade(Clone)", "SelvaranArea(Clone)")
COMBO = ["a 1", "a 2", "a 3", "LiftUp", "drop"]
SKILL = ["d 1", "d 2", "d 1", "s"]
MINGXIN = ("ZhanLiuGuang1", "ZhanLiuGuang2", "Mie", "Ji", "FeiGuang")


def main(path):
    lines = [json.loads(line) for line in open(path, encoding="utf-8") if line.strip()]
    problems = []
    moves = [e for e in lines if e["event"] == "move" and e.get("hero") == HERO]

    normal = [m["move"] for m in moves if not m["transformed"]]
    if normal[:len(COMBO)] != COMBO:
        problems.append("the combo did not run %s first: %s" % (COMBO, normal[:len(COMBO)]))
    if not any(normal[i:i + len(SKILL)] == SKILL for i in range(len(normal))):
        problems.append("the paid skill (three dashes and the finale) never ran: %s" % normal)

    transforms = [e for e in lines if e["event"] == "transform" and e.get("hero") == HERO]
    if [t["from"] for t in transforms] != ["hold", "hold"]:
        problems.append("expected two transformations by the hold, got %s" % [t["from"] for t in transforms])
    seen = {m["mingxin"] for m in moves if m["transformed"]}
    problems += ["no Mingxin move %s" % name for name in MINGXIN if name not in seen]

    # Holding Feiguang to the last pip ends the first transformation; three wishes make it the finisher.
    ends = [e for e in lines if e["event"] == "transform_end" and e.get("hero") == HERO]
    ults = [e for e in lines if e["event"] == "ultimate" and e.get("hero") == HERO]
    finish = [e for e in lines if e["event"] == "transform_finish" and e.get("hero") == HERO]
    if not ends or not ends[0]["finisher"] or not ults or not finish:
        problems.append("the first transformation did not end in the ultimate and its finish")

    # Hits by move: the hero's own blows and everything it spawned.
    hits = {"combo": 0, "skill": 0, "transformed": 0, "ultimate": 0, "plunge": 0}
    by_spawned = {name: 0 for name in SPAWNED}
    hero_hits = 0
    current = None
    plunge_frame = None
    for e in lines:
        if e["event"] == "move" and e.get("hero") == HERO:
            if e["switch_out"]:
                current, plunge_frame = "plunge", e["frame"]
            elif not e["transformed"]:
                current = "combo" if e["move"] in COMBO else "skill"
            else:
                current = "transformed"
        elif e["event"] == "ultimate" and e.get("hero") == HERO:
            current = "ultimate"
        elif e["event"] == "transform_finish" and e.get("hero") == HERO:
            current = None
        elif e["event"] == "hit" and current and (e["attacker"] == HERO or e["attacker"] in SPAWNED):
            hits[current] += 1
            hero_hits += e["attacker"] == HERO
            if e["attacker"] in SPAWNED:
                by_spawned[e["attacker"]] += 1
    problems += ["no hit during the %s" % kind for kind, n in hits.items() if n == 0]
    if hero_hits == 0:
        problems.append("no blow by the hero itself")
    problems += ["no hit by %s" % name for name, n in by_spawned.items() if n == 0]

    # The plunge: the hero leaves in the air with Mie, in the frame of its switch.
    if plunge_frame is None:
        problems.append("no switch-out plunge")
    elif not any(e["event"] == "switch" and e["frame"] == plunge_frame and e["from"] == HERO for e in lines):
        problems.append("the plunge did not come with a switch away from Selvaran")
    else:
        plunge = next(m for m in moves if m["switch_out"])
        if plunge["mingxin"] != "Mie" or plunge["move"] != "drop":
            problems.append("the switch-out move is %s/%s, not Mie's drop" % (plunge["mingxin"], plunge["move"]))

    print("selvaran run: hits by part %s, by spawned %s, blows by the hero %d" % (hits, by_spawned, hero_hits))
    if problems:
        print("; ".join(problems))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
