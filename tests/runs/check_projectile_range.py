#!/usr/bin/env python3
"""Checks a run of the projectile range from its log and its state dump:

    vellorin --headless --scene ProjectileRange --frames 3600 --log range.jsonl --dump-state range.json
    python3 tests/runs/check_projectile_range.py range.jsonl range.json

- at least 12 distinct projectile kinds landed hits (the attacker of a `hit` line names the
  projectile object; the flying sword's phases count as one kind);
- every hit landed on the opposing team: the enemy dummies, never the launcher or a friendly dummy
  (the hits that a struck dummy's own reactions deal count here, but not as a projectile kind);
- at the end no projectile is left: the round's last shot is long gone before its 60 s are up.
Prints the hits per kind; exits with status 1 and the reason on the first failed check.
"""
import collections
import json
import sys

PROJECTILE_TYPES = {"BulletCode", "射弹移动轨迹", "WindHole", "飞剑射弹", "NormalBullet", "HomingBullet", "Laser",
                    "tornado", "火鸟", "电磁"}
ENEMIES = {"EnemyDummy1", "EnemyDummy2", "EnemyDummy3", "EnemyDummy4"}
BODIES = ENEMIES | {"FriendDummy1", "FriendDummy2", "FriendDummy3", "Launcher"}


def kind_of(attacker):
    return attacker.split("[")[0] if attacker.startswith("飞剑射弹") else attacker


def main(log_path, dump_path):
    hits = collections.defaultdict(collections.Counter)
    with open(log_path, encoding="utf-8") as f:
        for line in f:
            event = json.loads(line)
            if event.get("event") != "hit":
                continue
            if event["target"] not in ENEMIES:
                sys.exit("a hit on %r, which is not on the opposing team: %s" % (event["target"], line.strip()))
            if event["attacker"] not in BODIES:
                hits[kind_of(event["attacker"])][event["target"]] += 1
    for kind in sorted(hits):
        print("%-34s %s" % (kind, dict(sorted(hits[kind].items()))))
    if len(hits) < 12:
        sys.exit("only %d projectile kinds landed hits, at least 12 should" % len(hits))
    with open(dump_path, encoding="utf-8") as f:
        dump = json.load(f)
    left = [o["name"] for o in dump["objects"] if PROJECTILE_TYPES & set(o["components"])]
    if left:
        sys.exit("projectiles still alive at frame %d: %s" % (dump["frame"], ", ".join(left)))
    print("%d kinds landed hits, all on the opposing team; no projectile left at frame %d" % (len(hits), dump["frame"]))


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit("usage: check_projectile_range.py LOG DUMP")
    main(sys.argv[1], sys.argv[2])
