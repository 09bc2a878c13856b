#!/usr/bin/env python3
"""Writes tests/runs/kaltheri.json: the main menu to Kaltheri's challenge card with the picked team,
then the fight, played by a simple player that looks at the game as it goes.

    python3 tests/runs/make_kaltheri_run.py [--bin build/dev/vellorin]

The fight part is found by playing: the game is run (headless, seed 1, from the main menu) up to
the next decision, its state dump is read, and the player decides the keys of the next few frames;
then the game is run again with them, and so on until Kaltheri has fallen and her battle summary
shows. The player walks at the nearest foe (Kaltheri, or a clone of hers that has come out), turns
toward it and swings when it is within the glaive's reach; it dashes away from a foe whose blow is
coming (a dash then is a perfect dodge) and goes after the clones while she hovers. What it wrote is
a plain input script: the same build, seed and script give the same fight, checked by
check_kaltheri.py. Run it again only when the fight's timing changes.
"""
import argparse
import json
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))

D, A, SHIFT, MOUSE = 100, 97, 304, 323
STEP = 6                 # frames between decisions
REACH = 2.9              # the glaive lands on a body whose centre is this near
ATTACKS = {"Attack", "Attack2", "Attack3", "SplitAttack", "SplitAttack2", "SplitAttack3", "ULT"}

MENU = [
    {"frame": 5, "mouse": [960, 420], "comment": "the main menu: 挑战 opens the challenge list"},
    {"frame": 6, "down": MOUSE}, {"frame": 7, "up": MOUSE},
    {"frame": 20, "mouse": [460, 370],
     "comment": "the card left of the middle (the carousel wraps the last card round): 卡尔瑟莉"},
    {"frame": 21, "down": MOUSE}, {"frame": 22, "up": MOUSE},
    {"frame": 60, "mouse": [1160, 940], "comment": "开始挑战 opens the team picker"},
    {"frame": 61, "down": MOUSE}, {"frame": 62, "up": MOUSE},
    {"frame": 75, "mouse": [1160, 900], "comment": "出战: the picked team (TrainingHero, TrainingHero2) goes in"},
    {"frame": 76, "down": MOUSE}, {"frame": 77, "up": MOUSE},
    {"frame": 90, "mouse": [960, 300], "comment": "the pointer rests over the playfield; the fight begins"},
]
FIGHT_START = 100


def run(binary, events, frames, work):
    path = os.path.join(work, "in.json")
    with open(path, "w") as f:
        json.dump(events, f)
    subprocess.run([binary, "--headless", "--scene", "MainManu", "--seed", "1", "--frames", str(frames),
                    "--input", path, "--log", os.path.join(work, "log.jsonl"),
                    "--dump-state", os.path.join(work, "state.json"), "--data-dir", os.path.join(work, "data")],
                   stdout=subprocess.DEVNULL, check=True)
    with open(os.path.join(work, "state.json")) as f:
        state = json.load(f)
    with open(os.path.join(work, "log.jsonl")) as f:
        log = [json.loads(line) for line in f]
    return state, log


class Foe:
    def __init__(self, o):
        k = o["components"]["Kaltheri"]
        e = o["components"]["Enemy"]
        self.name, self.x = o["name"], o["position"][0]
        self.y = o["position"][1]
        self.state, self.t = k["currentState"], k["statetimer"]
        self.boss = not k["iscopy"]
        self.health = e["health"]
        self.direction = e["direction"]
        self.halfhealth = k["halfhealth"]

    def blow_coming(self, hx):
        """Its blow is about to land where the hero stands."""
        d = abs(self.x - hx)
        if self.state in ATTACKS:
            return self.t < 0.32 and d < (9 if self.boss else 6)
        if self.state == "ULT2":
            return 1.9 < self.t < 2.35 and d < 7
        if self.state == "GetStunk":
            return 5.0 < self.t < 5.35 and d < 7
        return False


def look(state):
    hero, foes = None, []
    gm = next(o for o in state["objects"] if "gamemanager" in o["components"])
    name = gm["components"]["gamemanager"].get("player")
    for o in state["objects"]:
        if o["name"] == name:
            hero = o
        if "Kaltheri" in o["components"] and o["active"] and o["components"]["Enemy"]["health"] > 0:
            foes.append(Foe(o))
    return hero, foes


class Player:
    def __init__(self):
        self.events = list(MENU)
        self.held = set()
        self.last_dash = -1000

    def key(self, frame, code, down):
        if down and code not in self.held:
            self.events.append({"frame": frame, "down": code})
            self.held.add(code)
        elif not down and code in self.held:
            self.events.append({"frame": frame, "up": code})
            self.held.discard(code)

    def walk(self, frame, direction):
        self.key(frame, A if direction > 0 else D, False)
        if direction:
            self.key(frame, D if direction > 0 else A, True)

    def decide(self, frame, hero, foes):
        self.key(frame, MOUSE, False)
        self.key(frame, SHIFT, False)
        if not hero or not foes:
            self.walk(frame, 0)
            return
        body = hero["components"]["Controlable"]
        kit = next((c for c in hero["components"].values() if "currentState" in c and "dashtimer" in c), {})
        swinging = kit.get("currentState") == "Attack" or body["attacking"]
        hx, facing = hero["position"][0], body["direction"]
        threat = next((f for f in foes if f.blow_coming(hx)), None)
        if threat:
            if swinging:
                return  # mid-swing it cannot dash: the blow meets the swing, a parry while the meter holds
            self.walk(frame, 1 if hx >= threat.x else -1)
            if frame - self.last_dash > 30 and kit.get("dashtimer", 0) <= 0 and not body["Dashing"]:
                self.key(frame + 1, SHIFT, True)
                self.last_dash = frame
            return
        boss = next((f for f in foes if f.boss), None)
        clones = [f for f in foes if not f.boss]
        hovering = boss and boss.state == "Charging"
        pool = clones if (hovering and clones) else foes
        target = min(pool, key=lambda f: abs(f.x - hx) - (1.5 if not f.boss else 0))
        dx = target.x - hx
        if target.boss and abs(dx) < 1.2:  # too close: a step back keeps her in front
            self.walk(frame, -1 if dx > 0 else 1)
            return
        if abs(dx) > REACH:
            self.walk(frame, 1 if dx > 0 else -1)
            return
        want = 1 if dx >= 0 else -1
        if facing != want:
            self.walk(frame, want)  # a step turns it about
            self.walk(frame + 1, 0)
            return
        self.walk(frame, 0)
        # Her blows come the moment she stands: strike a clone at once, her only while she recovers
        # from a blow (or is stunned), so that the next one can be dodged.
        opening = (not target.boss or target.state == "GetStunk" or target.state == "ULT2"
                   or (target.state in ATTACKS and target.t > 0.34))
        if opening and not swinging:
            self.key(frame + 1, MOUSE, True)


def write(events, path):
    with open(path, "w", encoding="utf-8") as f:
        f.write("[\n" + ",\n".join("  " + json.dumps(e, ensure_ascii=False) for e in events) + "\n]\n")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--bin", default=os.path.join(ROOT, "build", "dev", "vellorin"))
    parser.add_argument("--out", default=os.path.join(HERE, "kaltheri.json"))
    parser.add_argument("--limit", type=int, default=12000)
    args = parser.parse_args()
    player = Player()
    with tempfile.TemporaryDirectory() as work:
        frame = FIGHT_START
        fallen = None
        while frame < args.limit:
            state, log = run(args.bin, player.events, frame, work)
            fallen = next((e["frame"] for e in log if e["event"] == "death" and e["target"] == "Kaltheri"), None)
            if fallen:
                break
            if any(e["event"] == "scene_load" and e["frame"] > FIGHT_START for e in log):
                write(player.events, args.out + ".failed")
                sys.exit("the team fell and the stage restarted: the player needs to play better")
            hero, foes = look(state)
            player.decide(frame, hero, foes)
            frame += STEP
            if frame % 600 < STEP:
                boss = next((f for f in foes if f.boss), None)
                print(f"frame {frame}: Kaltheri {boss.health if boss else '-'} {boss.state if boss else ''}",
                      file=sys.stderr)
        if not fallen:
            sys.exit("Kaltheri still stands at the frame limit")
        player.walk(frame, 0)
        player.key(frame, MOUSE, False)
        player.key(frame, SHIFT, False)
    write(player.events, args.out)
    print(f"Kaltheri fell at frame {fallen}; {len(player.events)} input events written to {args.out}")


if __name__ == "__main__":
    main()
