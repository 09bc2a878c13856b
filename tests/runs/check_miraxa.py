#!/usr/bin/env python3
"""Checks the Miraxa run (tests/runs/README.md): the three-step combo with its sword and laser, the
barrage into its overheat with the overheated clip and the strained shot sound, the skill that ends
the overheat and sends the gear drones, and the ultimate bought with 3000 ultimate energy and its
swarm. Every hit by her or by what she fired is put down to the last move she started before it.

    python3 tests/runs/check_miraxa.py miraxa.jsonl
"""
import json
import sys

HERO = "Miraxa(Clone)"
COMBO = ["Attack1", "Attack2", "Attack3"]
BARRAGE = ("Special_Attack", "Special_Attack_Overheat")
KINDS = {"blow": HERO, "bullet": "MiraxaBullet(Clone)", "sword": "MiraxaSword(Clone)",
         "laser": "MiraxaLaser(Clone)", "drone shot": "MiraxaDroneShot", "drone laser": "MiraxaDroneLaser"}


def main(path):
    lines = [json.loads(line) for line in open(path, encoding="utf-8") if line.strip()]
    problems = []
    moves = [e for e in lines if e["event"] == "move" and e.get("hero") == HERO]
    names = [m["move"] for m in moves]

    combo = [n for n in names if n in COMBO]
    if len(combo) < 30 or any(combo[i] != COMBO[i % 3] for i in range(len(combo))):
        problems.append("the combo did not run Attack1, Attack2, Attack3 in turn: %s" % combo[:12])

    # The barrage heats up to its overheat; the clip it restarts with is the overheated one then.
    overheats = [e for e in lines if e["event"] == "overheat" and e.get("hero") == HERO]
    barrage = [m for m in moves if m["move"] in BARRAGE]
    if len(overheats) != 1:
        problems.append("expected one overheat, got %d" % len(overheats))
    else:
        at = overheats[0]["frame"]
        before = [m for m in barrage if m["frame"] < at]
        after = [m for m in barrage if m["frame"] > at]
        if not before or any(m["move"] != "Special_Attack" for m in before):
            problems.append("the barrage did not start normal before the overheat")
        if [m["heat"] for m in before] != sorted(m["heat"] for m in before):
            problems.append("the heat fell during the barrage")
        if not after or any(m["move"] != "Special_Attack_Overheat" for m in after):
            problems.append("the barrage did not go on overheated after frame %d" % at)
        sounds = [e for e in lines if e["event"] == "sound" and e.get("clip") == "miraxa_overheat_shot"]
        if not sounds or min(e["frame"] for e in sounds) < at:
            problems.append("no strained shot sound during the overheat (or one before it)")

    # The skill during the overheat ends it in the same frame.
    skills = [m for m in moves if m["move"] == "Eskill"]
    ends = [e for e in lines if e["event"] == "overheat_end" and e.get("hero") == HERO]
    if not skills:
        problems.append("no skill")
    elif not ends or ends[0]["frame"] != skills[0]["frame"]:
        problems.append("the skill did not end the overheat")

    ults = [m for m in moves if m["move"] == "Ult"]
    if len(ults) != 1:
        problems.append("expected one ultimate, got %d" % len(ults))

    # Hits by move, and by each kind of what she fired.
    by_move = {"combo": 0, "barrage": 0, "skill": 0, "ultimate": 0}
    by_kind = {kind: 0 for kind in KINDS}
    drone_hits = {"skill": 0, "ultimate": 0}
    current = None
    for e in lines:
        if e["event"] == "move" and e.get("hero") == HERO:
            current = ("combo" if e["move"] in COMBO else "barrage" if e["move"] in BARRAGE
                       else "skill" if e["move"] == "Eskill" else "ultimate")
        elif e["event"] == "hit" and e.get("source") == HERO and current:
            by_move[current] += 1
            for kind, attacker in KINDS.items():
                if e["attacker"] == attacker:
                    by_kind[kind] += 1
            if e["attacker"].startswith("MiraxaDrone") and current in drone_hits:
                drone_hits[current] += 1
    problems += ["no hit during the %s" % move for move, n in by_move.items() if n == 0]
    problems += ["no hit by %s (%s)" % (kind, KINDS[kind]) for kind, n in by_kind.items() if n == 0]
    problems += ["no drone hit during the %s" % move for move, n in drone_hits.items() if n == 0]

    # Her hits alone paid for the ultimate: a quarter of their damage before it reached 3000.
    if ults:
        dealt = sum(e["damage"] for e in lines
                    if e["event"] == "hit" and e.get("source") == HERO and e["frame"] < ults[0]["frame"])
        if dealt * 0.25 < 3000:
            problems.append("the ultimate came with only %.0f ultimate energy earned" % (dealt * 0.25))

    if problems:
        print("\n".join(problems))
        return 1
    print("Miraxa run ok: %d combo steps, %d barrage clips, hits by move %s, by kind %s"
          % (len(combo), len(barrage), by_move, by_kind))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
