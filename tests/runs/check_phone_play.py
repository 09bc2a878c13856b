#!/usr/bin/env python3
"""Checks a run of tests/runs/phone-play.json (tests/runs/README.md): the touch controls alone play
the training arena's first hero.

    python3 tests/runs/check_phone_play.py phone.jsonl phone.json
"""

import json
import sys


def main(log_path, dump_path):
    with open(log_path, encoding="utf-8") as f:
        events = [json.loads(line) for line in f]
    with open(dump_path, encoding="utf-8") as f:
        dump = json.load(f)
    problems = []

    blows = [e for e in events if e.get("event") == "hit" and e.get("attacker") == "TrainingHero(Clone)"]
    if [e["frame"] for e in blows] != [101, 141]:
        problems.append(f"the attack taps at 90 and 130 land one blow each at 101 and 141, not {[e['frame'] for e in blows]}")
    if any(e.get("target") != "TrainingDummy" for e in blows):
        problems.append("the blows land on the training dummy the stick walked the hero to")
    jumps = [e for e in events if e.get("event") == "jump"]
    if [(e["frame"], e["hero"]) for e in jumps] != [(180, "TrainingHero(Clone)")]:
        problems.append(f"one jump at the tap at 180, not {jumps}")
    switches = [(e["frame"], e["from"], e["to"]) for e in events if e.get("event") == "switch"]
    if switches != [(261, "TrainingHero(Clone)", "TrainingHero2(Clone)")]:
        problems.append(f"the 切换 tap at 260 brings in TrainingHero2 at 261, not {switches}")
    swings = [e for e in events if e.get("event") == "sound" and e.get("source") == "TrainingHero2(Clone)"
              and e.get("name") == "挥砍"]
    if not any(320 <= e["frame"] <= 335 for e in swings):
        problems.append("the second finger's tap at 320 swings while the thumb holds the stick")

    second = next((o for o in dump["objects"] if o["name"] == "TrainingHero2(Clone)"), None)
    if second is None or not second["position"][0] < -4:
        problems.append(f"the stick held left walks TrainingHero2 back past x -4, not {second and second['position']}")

    if problems:
        print("check_phone_play: " + "; ".join(problems))
        return 1
    print(f"check_phone_play: the stick, two blows, a jump, 切换 and a swing with the stick held, all by touch")
    return 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:3]))
