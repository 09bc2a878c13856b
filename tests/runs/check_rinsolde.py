#!/usr/bin/env python3
"""Checks the run that fights the boss Rinsolde from its challenge card:

    vellorin --headless --frames 2660 --input tests/runs/rinsolde.json --data-dir DIR --log rinsolde.jsonl --dump-state rinsolde.json
    python3 tests/runs/check_rinsolde.py rinsolde.jsonl rinsolde.json DIR/playerdata.json

- the scenes load in a player's order: the title, the main menu, the arena "RinsoldeArena";
- a team of two plays it: a `switch` from the first picked hero to the second;
- the boss's attacks land: at least three `hit` lines with "Rinsolde" as the attacker, on heroes;
- it sends a projectile back: a `reflect` line of "Rinsolde", and one of the projectiles it sent
  back lands on a hero (a `hit` line by that projectile on a hero, after the first send-back);
- it fights as it should: a taunt answered by a dash or a counter, and the charged combo (the
  charge, five second stabs and a slash, in that order, in its `boss_state` lines);
- it falls: one `death` line of "Rinsolde", and no hero falls;
- its reward is paid once: one `currency` line, +300, after the boss's death; no blow lands after it
  (the summary holds the fight), and the summary in the dump reads "Quillet奖励: 300";
- the save file holds the cleared arena and the 300 Quillet.
Exits with status 1 and the reason on the first failed check.
"""
import json
import sys

ARENA = "RinsoldeArena"
BOSS = "Rinsolde"
HEROES = ("Aerolin(Clone)", "TrainingHero2(Clone)")


def fail(why):
    sys.exit("check_rinsolde: " + why)


def main(log_path, dump_path, save_path):
    with open(log_path, encoding="utf-8") as f:
        events = [json.loads(line) for line in f]

    def lines(name, **fields):
        return [e for e in events if e["event"] == name and all(e.get(k) == v for k, v in fields.items())]

    scenes = [e["scene"] for e in lines("scene_load")]
    if scenes[:3] != ["登录界面", "MainManu", ARENA]:
        fail("the scenes loaded were %s" % scenes)
    if not lines("switch", **{"from": HEROES[0], "to": HEROES[1]}):
        fail("no switch from %s to %s" % HEROES)

    blows = [e for e in lines("hit", attacker=BOSS) if e["target"] in HEROES]
    if len(blows) < 3:
        fail("only %d of the boss's blows landed on the heroes" % len(blows))
    sent = lines("reflect", boss=BOSS)
    if not sent:
        fail("the boss sent no projectile back")
    returned = [e for e in lines("hit") if e["target"] in HEROES and e["frame"] >= sent[0]["frame"]
                and e["attacker"] in {r["projectile"] for r in sent}]
    if not returned:
        fail("nothing the boss sent back landed on a hero")

    states = [(e["from"], e["state"]) for e in lines("boss_state", boss=BOSS)]
    answers = [s for s in states if s[0] == "Taunt" and s[1] in ("Dash", "Attack4")]
    if not answers:
        fail("no taunt drew a dash or a counter: %s" % states)
    entered = [s[1] for s in states]
    combo = ["AttackUltCharge"] + ["AttackStab2"] * 5 + ["Attack2"]
    if not any(entered[i:i + len(combo)] == combo for i in range(len(entered))):
        fail("no charged combo of five stabs and a slash: %s" % entered)

    deaths = lines("death")
    if [e["target"] for e in deaths] != [BOSS]:
        fail("the deaths were %s, only the boss should fall" % [e["target"] for e in deaths])
    paid = lines("currency")
    if len(paid) != 1 or paid[0]["delta"] != 300:
        fail("the reward lines were %s" % paid)
    if paid[0]["frame"] <= deaths[0]["frame"]:
        fail("the reward came before the boss fell")
    late = [e for e in lines("hit") if e["frame"] > paid[0]["frame"]]
    if late:
        fail("blows landed behind the summary: %s" % late[0])

    with open(dump_path, encoding="utf-8") as f:
        dump = json.load(f)
    if "Quillet奖励: 300" not in json.dumps(dump, ensure_ascii=False):
        fail("the battle summary does not show the reward")
    with open(save_path, encoding="utf-8") as f:
        save = json.load(f)
    if ARENA not in [r["sceneName"] for r in save["clearedScenes"]] or save["gameCurrency"] != 300:
        fail("the save file holds %s" % save)
    print("Rinsolde: %d blows landed, %d projectiles sent back, %d taunts answered, the charged combo, "
          "down at frame %d, 300 Quillet paid once at frame %d and saved"
          % (len(blows), len(lines("reflect")), len(answers), deaths[0]["frame"], paid[0]["frame"]))


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit("usage: check_rinsolde.py LOG DUMP SAVE")
    main(*sys.argv[1:])
