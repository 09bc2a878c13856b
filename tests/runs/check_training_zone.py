#!/usr/bin/env python3
"""Checks the training zone's runs ("实战模拟区") from their logs, save files and state dumps.

    python3 tests/runs/check_training_zone.py bought shop.jsonl DIR/playerdata.json
        the purchase of shop-buy.json: one `currency` line with delta -40 (level 1 of TrainingHero,
        40 Quillet) followed by a successful `save`; the save holds 60 Quillet and the level.
    python3 tests/runs/check_training_zone.py refused shop.jsonl DIR/playerdata.json CURRENCY [poor.json]
        the same clicks with too little currency: no `currency` and no `save` line, and the save
        still holds CURRENCY and no level; with the run's state dump, the shop's status line says
        how much is missing (the level costs 40).
    python3 tests/runs/check_training_zone.py level later.json LEVEL
        a later run on the same data folder: the fielded hero "TrainingHero(Clone)" has `Level` LEVEL.
    python3 tests/runs/check_training_zone.py spawned spawn.json
        training-spawn.json: one "Shieldbearer" stands at the spawn point (x 5) with health and
        maximum health 2500, and the spawner panel is closed.
Exits with status 1 and the reason on the first failed check.
"""
import json
import sys


def fail(reason):
    print("check_training_zone:", reason)
    sys.exit(1)


def events(path):
    with open(path, encoding="utf-8") as f:
        return [json.loads(line) for line in f if line.strip()]


def save_file(path):
    with open(path, encoding="utf-8") as f:
        return json.load(f)


def bodies(dump_path, name):
    with open(dump_path, encoding="utf-8") as f:
        dump = json.load(f)
    found = []
    for o in dump["objects"]:
        if o["name"] != name:
            continue
        for component in o["components"].values():
            if "health" in component and "Level" in component:
                found.append((o, component))
    return dump, found


def bought(log_path, save_path):
    lines = events(log_path)
    currency = [e for e in lines if e["event"] == "currency"]
    if len(currency) != 1 or currency[0]["delta"] != -40 or currency[0]["value"] != 60:
        fail(f"expected one currency line of -40 leaving 60, got {currency}")
    saves = [e for e in lines if e["event"] == "save"]
    if not saves or not all(e["ok"] for e in saves) or lines.index(saves[0]) > lines.index(currency[0]):
        fail(f"expected a successful save written before the currency line, got {saves}")
    data = save_file(save_path)
    if data.get("gameCurrency") != 60:
        fail(f"the save holds {data.get('gameCurrency')} Quillet, not 60")
    if data.get("heroLevels") != [{"heroId": "TrainingHero", "level": 1}]:
        fail(f"the save's hero levels are {data.get('heroLevels')}")


def refused(log_path, save_path, currency, dump_path=None):
    lines = events(log_path)
    touched = [e for e in lines if e["event"] in ("currency", "save")]
    if touched:
        fail(f"a refused purchase logged {touched}")
    data = save_file(save_path)
    if data.get("gameCurrency") != int(currency) or data.get("heroLevels"):
        fail(f"the save changed: {data}")
    if dump_path:
        with open(dump_path, encoding="utf-8") as f:
            dump = json.load(f)
        status = [o["components"]["Text"]["text"] for o in dump["objects"]
                  if o["name"] == "Status" and o["parent"] == "Body" and "Text" in o["components"]]
        want = f"Quillet不足，还差 {40 - int(currency)}"
        if status != [want]:
            fail(f"the shop's status line reads {status}, not [{want!r}]")


def level(dump_path, want):
    _, found = bodies(dump_path, "TrainingHero(Clone)")
    if len(found) != 1:
        fail(f"expected one fielded TrainingHero(Clone), found {len(found)}")
    got = found[0][1]["Level"]
    if got != int(want):
        fail(f"TrainingHero(Clone) has Level {got}, not {want}")


def spawned(dump_path):
    dump, found = bodies(dump_path, "Shieldbearer")
    if len(found) != 1:
        fail(f"expected one Shieldbearer, found {len(found)}")
    o, body = found[0]
    if body["health"] != 2500 or body["MaxHealth"] != 2500:
        fail(f"the Shieldbearer has {body['health']} of {body['MaxHealth']} health, not 2500")
    if abs(o["position"][0] - 5) > 0.01:
        fail(f"the Shieldbearer stands at x {o['position'][0]}, not at the spawn point's 5")
    panel = [o for o in dump["objects"] if "EnemySpawnPanel" in o["components"]]
    if len(panel) != 1 or panel[0]["components"]["EnemySpawnPanel"]["isOpen"]:
        fail("the spawner panel is still open after the spawn")


if __name__ == "__main__":
    checks = {"bought": bought, "refused": refused, "level": level, "spawned": spawned}
    if len(sys.argv) < 2 or sys.argv[1] not in checks:
        fail("usage: check_training_zone.py bought|refused|level|spawned FILES...")
    checks[sys.argv[1]](*sys.argv[2:])
    print("check_training_zone:", sys.argv[1], "ok")
