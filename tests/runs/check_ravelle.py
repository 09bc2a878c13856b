#!/usr/bin/env python3
"""Checks the Ravelle启行 run (tests/runs/README.md): the two-shot combo, the skill that refills the
assist charges, the held attack's drone strike while charges last (and nothing once they are gone),
the switch-in entry, the transformation into the mech, the mech skill, the missile burst, the aerial
attack, the six grounded melee steps and the end skill with its three beams and one explosion of
three rifts, back in the normal form. Hits are counted by what dealt them: the hero's shots, lasers
and missiles, its drones' shots, the mech's blows, the beams and the rifts.

    python3 tests/runs/check_ravelle.py ravelle.jsonl
"""
import json
import sys

HERO = "Ravelle(Clone)"
# what a hit's attacker names -> the kind of hit
KINDS = {"RavelleBullet(Clone)": "bullet", "RavelleLaser(Clone)": "laser", "RavelleMissile(Clone)": "missile",
         "RavelleBullet(Drone)": "drone", "RavelleMissile(Drone)": "drone", "RavelleLaser(Drone)": "drone",
         "RavelleSweepLaser(Clone)": "beam", "RavelleRift(Clone)": "rift"}
NEEDED = ("bullet", "laser", "drone", "mech blow", "beam", "rift")


def check(lines, hero=HERO):
    problems = []
    states = [e for e in lines if e["event"] == "state" and e.get("hero") == hero]
    normal = [s for s in states if not s["transformed"]]
    mech = [s for s in states if s["transformed"]]

    shots = [s["clip"] for s in normal if s["state"] == "Attack"]
    if shots[:3] != ["Attack1", "Attack2", "Attack1"]:
        problems.append("the combo did not alternate its shots: %s" % shots[:3])
    skills = [s for s in normal if s["state"] == "Skill" and s["clip"] == "Skill4"]
    if not skills or skills[0]["charges"] != 3:
        problems.append("the skill did not refill the charges to 3: %s" % skills[:1])
    strikes = [s for s in normal if s["state"] == "SpecialAttack" and s["clip"] == "Skill3"]
    if [s["charges"] for s in strikes] != [2, 1, 0]:
        problems.append("the held attacks did not spend one charge each down to 0: %s" % [s["charges"] for s in strikes])
    if not any(e["event"] == "assist_entry" and e.get("hero") == hero for e in lines):
        problems.append("no switch-in entry")

    if not any(e["event"] == "transform" and e.get("hero") == hero for e in lines):
        problems.append("no transformation into the mech")
    clips = [s["clip"] for s in mech]
    for clip in ("机甲skill1", "机甲attack2", "机甲attack", "机甲skill2"):
        if clip not in clips:
            problems.append("the mech never played %s" % clip)
    melee = [s for s in mech if s["state"] == "Attack" and s["clip"].startswith("机甲melee")]
    if [s["mech_attacks"] for s in melee] != [1, 2, 3, 4, 5, 6]:
        problems.append("expected six counted grounded attacks, got %s" % [s["mech_attacks"] for s in melee])
    if [s["clip"][-1] for s in melee[1:4]] != ["1", "2", "3"]:
        problems.append("the mech's steps did not cycle 1, 2, 3: %s" % [s["clip"] for s in melee])
    beams = [e["pattern"] for e in lines if e["event"] == "end_skill_beam" and e.get("hero") == hero]
    if beams != [0, 1, 2]:
        problems.append("the end skill's beams were %s, not 0, 1, 2" % beams)
    explosions = [e for e in lines if e["event"] == "end_skill_explode" and e.get("hero") == hero]
    if len(explosions) != 1 or explosions[0]["rifts"] != 3:
        problems.append("expected one explosion of three rifts, got %s" % explosions)
    ends = [e for e in lines if e["event"] == "transform_end" and e.get("hero") == hero]
    after = [s for s in states if ends and s["frame"] >= ends[0]["frame"]]
    if not ends or not after or after[0]["transformed"] or after[0]["state"] != "Idle":
        problems.append("the mech did not turn back to the normal form's Idle after the end skill")

    counts = {kind: 0 for kind in NEEDED + ("missile",)}
    for e in lines:
        if e["event"] != "hit":
            continue
        if e["attacker"] == hero and e.get("area") == "MechArea":
            counts["mech blow"] += 1
        elif e["attacker"] in KINDS:
            counts[KINDS[e["attacker"]]] += 1
    problems += ["no hit by the %s" % kind for kind in NEEDED if counts[kind] == 0]
    return problems, counts


def main(path):
    lines = [json.loads(line) for line in open(path, encoding="utf-8") if line.strip()]
    problems, counts = check(lines)
    for p in problems:
        print("check_ravelle: " + p)
    if problems:
        return 1
    print("check_ravelle: ok, hits %s" % ", ".join("%s %d" % kv for kv in sorted(counts.items())))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
