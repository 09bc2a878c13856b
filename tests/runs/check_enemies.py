#!/usr/bin/env python3
"""Checks the log of tests/runs/enemies.json on "SampleScene": the hero is struck by each of the
game's own enemies there — the Grubkin's bite, a Tamsik ball (of one of the seven elements), a
child the caster's summoner called ("Grubkin" and its four-digit number) and the caster's own bolt
(of its element, 雷) — each line naming who dealt it (`source`).

    python3 tests/runs/check_enemies.py enemies.jsonl
"""
import json
import re
import sys

HERO = "TrainingHero(Clone)"
SEVEN = {"火", "水", "冰", "雷", "风", "岩", "草"}


def main(path):
    hits = [e for e in map(json.loads, open(path, encoding="utf-8")) if e.get("event") == "hit" and e.get("target") == HERO]
    wanted = {
        "the Grubkin's bite": lambda e: e["attacker"] == "Grubkin" and e["source"] == "Grubkin",
        "a Tamsik ball": lambda e: e["attacker"] == "TamsikBall(Clone)" and e["source"] == "Tamsik" and e["element"] in SEVEN,
        "a summoned Grubkin": lambda e: re.fullmatch(r"Grubkin\d{4}", e["attacker"]) is not None,
        "the caster's bolt": lambda e: e["attacker"] == "GloamcasterBolt(Clone)" and e["source"] == "Gloamcaster"
                                       and e["element"] == "雷",
    }
    missing = [name for name, test in wanted.items() if not any(test(e) for e in hits)]
    if missing:
        print("enemies.json: no hit on the hero by " + ", ".join(missing))
        return 1
    print("enemies.json: the hero was struck by " + ", ".join(wanted))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
