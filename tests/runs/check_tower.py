#!/usr/bin/env python3
"""Checks a run of tests/runs/tower.json on "爬塔": the first floor is cleared (its enemies gone),
its bars open, and the hero climbs to the second floor; every creature there stands on its shadow.

    python3 tests/runs/check_tower.py tower.jsonl tower-state.json
"""
import json
import sys


def main(log_path, dump_path):
    events = [e for e in map(json.loads, open(log_path, encoding="utf-8")) if e.get("event") == "tower_floor"]
    seen = [(e["floor"], e["state"]) for e in events]
    problems = []
    if ("第一层", "cleared") not in seen:
        problems.append("the first floor was never cleared")
    elif ("第二层", "reached") not in seen or seen.index(("第二层", "reached")) < seen.index(("第一层", "cleared")):
        problems.append("the hero did not reach the second floor after clearing the first")
    if ("第二层", "cleared") in seen:
        problems.append("the second floor counts as cleared while its enemies live")
    state = json.load(open(dump_path, encoding="utf-8"))
    objects = {o["name"]: o for o in state["objects"]}
    gate = objects.get("Gate1")
    if gate is None or gate["active"]:
        problems.append("the first floor's bars are still closed")
    if objects.get("Gate2", {}).get("active") is not True:
        problems.append("the second floor's bars opened too early")
    hero = objects.get("TrainingHero(Clone)")
    if hero is None or hero["position"][1] < 9.5:
        problems.append("the hero is not up on the second floor")
    shadows = {o["parent"] for o in state["objects"] if o["name"] == "CreatureShadow(Clone)"}
    for name in ("TrainingHero(Clone)", "Tamsik1", "Grubkin3"):
        if name not in shadows:
            problems.append("%s has no shadow" % name)
    if problems:
        print("tower.json: " + "; ".join(problems))
        return 1
    print("tower.json: first floor cleared, its bars open, the hero on the second floor, shadows under the creatures")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
