#!/usr/bin/env python3
"""Checks the Oriselle run (tests/runs/README.md): the hero comes in, and her combo, her skill and her
ultimate each land hits. Every hit of hers (or of the blades she throws) is put down to the move she
started last before it, as the run's "move" lines name them.

    python3 tests/runs/check_oriselle.py oriselle.jsonl
"""
import json
import sys

HERO = "Oriselle(Clone)"
BLADE = "OriselleBlade(Clone)"
KINDS = {
    "combo": lambda m: m.startswith("OriselleATTACK") or m in ("OriselleJA2", "OriselleJA3", "OriselleJA4"),
    "skill": lambda m: m in ("OriselleAbility", "OriselleAbility2", "OriselleJA1"),
    "ultimate": lambda m: m == "OriselleULT",
}


def main(path):
    lines = [json.loads(line) for line in open(path, encoding="utf-8") if line.strip()]
    came_in = any(e["event"] == "switch" and e.get("to") == HERO for e in lines)
    hits = {kind: 0 for kind in KINDS}
    blade_hits = 0
    move = None
    for e in lines:
        if e["event"] == "move" and e.get("hero") == HERO:
            move = e["move"]
        elif e["event"] == "hit" and e.get("attacker") in (HERO, BLADE) and move:
            blade_hits += e["attacker"] == BLADE
            for kind, test in KINDS.items():
                if test(move):
                    hits[kind] += 1
    problems = []
    if not came_in:
        problems.append("Oriselle never came in")
    problems += ["no hit from her %s" % kind for kind, n in hits.items() if n == 0]
    if blade_hits == 0:
        problems.append("no hit from a thrown blade")
    print("oriselle run: hits by move %s, of them by blades %d" % (hits, blade_hits))
    if problems:
        print("; ".join(problems))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
