#!/usr/bin/env python3
"""A player's first journey, in a real window driven by real X events (tests/runs/README.md).

    python3 tests/runs/journey.py [--bin build/dev/vellorin] [--out DIR] [--display :NN] [--timeout S]
                                  [--start-timeout S]

Starts its own Xvfb (1280x720) unless --display names one, starts the game windowed on the title
and plays with xdotool: 开始游戏, 挑战, the card centred in the challenge list, 开始挑战, the team
picker as it comes, 出战; in the training arena a walk, a jump, blows on the dummy, a switch to the
second hero, Escape and 继续游戏. Button positions are read from the game's own state (snapshots on
SIGUSR1, see app/snapshot.h): the label's place on screen, so a moved button is still found. Every
wait is on the event log or on a snapshot, never a fixed sleep, each bounded by --timeout.

Keeps DIR/shots/NN-step.png (one per step), DIR/journey.jsonl (the log) and DIR/game.txt (what the
game printed); prints DIR. Exits 0 when the log shows the scene loads, the hero's hits, the switch
and the pause and resume; else 1, naming what is missing.
"""

import argparse
import json
import os
import shutil
import signal
import subprocess
import sys
import time

POLL = 0.05  # seconds between looks at the log or a snapshot


class JourneyFailed(Exception):
    pass


def find_free_display():
    for n in range(50, 100):
        if not os.path.exists(f"/tmp/.X11-unix/X{n}") and not os.path.exists(f"/tmp/.X{n}-lock"):
            return f":{n}"
    raise JourneyFailed("no free X display number from 50 to 99")


def owns_display(server, display):
    """Whether `server` holds the display's lock file (it writes its pid there, before listening)."""
    try:
        with open(f"/tmp/.X{display[1:]}-lock") as lock:
            return int(lock.read().strip()) == server.pid
    except (OSError, ValueError):
        return False


def start_xvfb(timeout):
    # Two runs starting at once can both find a number free: the X server that loses the lock exits,
    # and the winner's socket must not be taken for its own, or the game plays on the other run's
    # display and loses it when that run ends. The loser tries the next free number.
    deadline = time.monotonic() + timeout
    while True:
        display = find_free_display()
        server = subprocess.Popen(["Xvfb", display, "-screen", "0", "1280x720x24", "-nolisten", "tcp"],
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        socket = f"/tmp/.X11-unix/X{display[1:]}"
        while server.poll() is None and not (os.path.exists(socket) and owns_display(server, display)):
            if time.monotonic() > deadline:
                server.kill()
                raise JourneyFailed(f"Xvfb {display} did not start")
            time.sleep(POLL)
        if server.poll() is None:
            return display, server
        if time.monotonic() > deadline:
            raise JourneyFailed(f"Xvfb {display} did not start")


class Game:
    """The game's process, its window, its log and its snapshots."""

    def __init__(self, binary, out, display, timeout, start_timeout):
        self.out = out
        self.timeout = timeout
        self.env = dict(os.environ, DISPLAY=display, LIBGL_ALWAYS_SOFTWARE="1", SDL_AUDIODRIVER="dummy",
                        VELLORIN_SNAPSHOT_DIR=os.path.join(out, "snapshots"))
        self.env.pop("VELLORIN_WINDOW_SIZE", None)
        self.env.pop("WAYLAND_DISPLAY", None)
        self.log_path = os.path.join(out, "journey.jsonl")
        self.printed = open(os.path.join(out, "game.txt"), "w")
        self.process = subprocess.Popen(
            [binary, "--data-dir", os.path.join(out, "data"), "--log", self.log_path],
            env=self.env, stdout=self.printed, stderr=subprocess.STDOUT)
        self.taken = 0  # snapshots written so far
        self.step = 0   # screenshots kept so far
        try:
            self.window = self.wait_for_window(start_timeout)
        except JourneyFailed:
            self.quit()  # main never gets this game to end it: a game left starting would outlive the run
            raise
        self.width, self.height = self.window_size()

    # ---------------------------------------------------------------- waiting

    def wait(self, probe, what, timeout=None):
        """Polls `probe` until it returns something true; that is returned."""
        deadline = time.monotonic() + (timeout or self.timeout)
        while True:
            if self.process.poll() is not None:
                raise JourneyFailed(f"the game ended (status {self.process.returncode}) while waiting for {what}; "
                                    f"it printed: {self.printed_tail()!r}")
            found = probe()
            if found:
                return found
            if time.monotonic() > deadline:
                raise JourneyFailed(f"gave up waiting for {what} after {timeout or self.timeout} s")
            time.sleep(POLL)

    def wait_for_window(self, start_timeout):
        """The game's window, once it shows. On a loaded machine a software-GL start can take far
        longer than any later step, so this wait has its own bound; it still fails at once when the
        game exits before its window appears, and names how far the game got when it gives up."""
        try:
            return self.wait(self.find_window, "the game's window to appear", start_timeout)
        except JourneyFailed as failure:
            if self.process.poll() is not None:
                raise
            raise JourneyFailed(f"{failure}; the game (pid {self.process.pid}) is still running, "
                                f"{self.cpu_seconds():.1f} s of CPU used; it printed: {self.printed_tail()!r}")

    def cpu_seconds(self):
        try:
            with open(f"/proc/{self.process.pid}/stat") as f:
                fields = f.read().rsplit(")", 1)[1].split()
            return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")
        except (OSError, IndexError, ValueError):
            return float("nan")

    def printed_tail(self, lines=5):
        self.printed.flush()
        try:
            with open(self.printed.name, encoding="utf-8", errors="replace") as f:
                return " | ".join(f.read().splitlines()[-lines:])
        except OSError:
            return ""

    def xdotool(self, *args):
        result = subprocess.run(["xdotool", *args], env=self.env, capture_output=True, text=True)
        return result.stdout.strip() if result.returncode == 0 else ""

    def find_window(self):
        ids = self.xdotool("search", "--onlyvisible", "--pid", str(self.process.pid)) or \
            self.xdotool("search", "--onlyvisible", "--name", "^Vellorin$")
        return ids.split()[0] if ids else None

    def window_size(self):
        geometry = self.xdotool("getwindowgeometry", "--shell", self.window)
        values = dict(line.split("=", 1) for line in geometry.splitlines() if "=" in line)
        return int(values["WIDTH"]), int(values["HEIGHT"])

    # ---------------------------------------------------------------- the log

    def events(self):
        try:
            with open(self.log_path, encoding="utf-8") as f:
                return [json.loads(line) for line in f if line.endswith("\n")]
        except FileNotFoundError:
            return []

    def wait_event(self, what, **fields):
        """The first logged event named `what` whose fields hold `fields` (a callable field tests)."""
        def match(e):
            if e.get("event") != what:
                return False
            return all(v(e.get(k)) if callable(v) else e.get(k) == v for k, v in fields.items())
        return self.wait(lambda: next((e for e in self.events() if match(e)), None),
                         f"'{what}' event with {fields}")

    # ---------------------------------------------------------------- snapshots

    def snapshot(self, keep=None):
        """Asks for a snapshot and returns its state dump; `keep` names the step its picture shows."""
        self.taken += 1
        base = os.path.join(self.out, "snapshots", f"snapshot-{self.taken}")
        os.kill(self.process.pid, signal.SIGUSR1)
        self.wait(lambda: os.path.exists(base + ".json"), f"snapshot {self.taken}")
        with open(base + ".json", encoding="utf-8") as f:
            state = json.load(f)
        if keep:
            self.step += 1
            shutil.copy(base + ".png", os.path.join(self.out, "shots", f"{self.step:02d}-{keep}.png"))
        return state

    def wait_state(self, probe, what, keep=None):
        """Snapshots until `probe(state)` holds; that snapshot's picture is kept as step `keep`."""
        found = []

        def look():
            state = self.snapshot()
            if probe(state):
                found.append(state)
                return True
            return False

        self.wait(look, what)
        if keep:
            self.step += 1
            shutil.copy(os.path.join(self.out, "snapshots", f"snapshot-{self.taken}.png"),
                        os.path.join(self.out, "shots", f"{self.step:02d}-{keep}.png"))
        return found[0]

    # ---------------------------------------------------------------- input

    def click(self, point):
        x, y = point
        self.xdotool("mousemove", "--window", self.window, str(round(x)), str(round(y)))
        self.xdotool("click", "1")

    def key_down(self, key):
        self.xdotool("keydown", key)

    def key_up(self, key):
        self.xdotool("keyup", key)

    def focus(self):
        self.xdotool("mousemove", "--window", self.window, str(self.width // 2), str(self.height // 2))
        self.xdotool("windowfocus", self.window)

    def quit(self):
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)  # the window's close: SDL turns it into a quit
            try:
                self.process.wait(self.timeout)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.printed.close()
        return self.process.returncode


# -------------------------------------------------------------------- reading a state dump


class State:
    """A state dump with each object's parent resolved, so that what shows can be told apart."""

    def __init__(self, dump):
        self.objects = dump["objects"]
        self.frame = dump["frame"]
        self.scene = dump["scene"]
        last_by_name = {}
        self.parent = []
        # Objects come in creation order, a parent before its children: the parent is the last
        # object of that name before the child.
        for i, o in enumerate(self.objects):
            self.parent.append(last_by_name.get(o["parent"]) if o["parent"] is not None else None)
            last_by_name[o["name"]] = i

    def shown(self, i):
        while i is not None:
            if not self.objects[i]["active"]:
                return False
            i = self.parent[i]
        return True

    def named(self, name):
        return [i for i, o in enumerate(self.objects) if o["name"] == name and self.shown(i)]

    def label(self, text):
        """Shown objects whose Text reads `text`."""
        return [i for i, o in enumerate(self.objects)
                if o["components"].get("Text", {}).get("text") == text and self.shown(i)]

    def component(self, name, kind):
        found = self.named(name)
        return self.objects[found[0]]["components"].get(kind) if found else None


def on_screen(game, state, i):
    """Where object `i` of a screen-space canvas shows in the window. The dump's UI positions are
    pixels of the game's logical screen (y up), whose middle a root canvas stands on; the window
    shows that screen scaled to its own size."""
    roots = [o for o in state.objects if o["parent"] is None and "Canvas" in o["components"]]
    if not roots:
        raise JourneyFailed(f"no canvas in {state.scene} to place a button by")
    width, height = 2 * roots[0]["position"][0], 2 * roots[0]["position"][1]
    x, y = state.objects[i]["position"][:2]
    return x * game.width / width, game.height - y * game.height / height


def button(game, state, text):
    found = state.label(text)
    if not found:
        raise JourneyFailed(f"no button '{text}' shows in {state.scene} at frame {state.frame}")
    return on_screen(game, state, found[0])


# -------------------------------------------------------------------- the journey


def menus(game):
    game.wait_event("scene_load", scene="登录界面")
    title = game.wait_state(lambda s: s.get("scene") == "登录界面" and State(s).label("开始游戏"), "the title", keep="title")
    game.click(button(game, State(title), "开始游戏"))

    game.wait_event("scene_load", scene="MainManu")
    menu = game.wait_state(lambda s: s.get("scene") == "MainManu" and State(s).label("挑战"), "the main menu", keep="main-menu")
    game.click(button(game, State(menu), "挑战"))

    listing = State(game.wait_state(lambda s: State(s).named("ChallengePanel") and State(s).label("开始挑战"),
                                    "the challenge list", keep="challenge-list"))
    # The card nearest the middle of the window is the one 开始挑战 starts; a click on it keeps it.
    cards = [i for i in range(len(listing.objects))
             if listing.objects[i]["name"].startswith("Card") and listing.objects[i]["parent"] == "Row"
             and listing.shown(i)]
    if not cards:
        raise JourneyFailed("the challenge list shows no card")
    centre = min(cards, key=lambda i: abs(on_screen(game, listing, i)[0] - game.width / 2))
    titles = [listing.objects[i]["components"]["Text"].get("text") for i in range(len(listing.objects))
              if listing.parent[i] == centre and "Text" in listing.objects[i]["components"]]
    if "训练场" not in titles:
        raise JourneyFailed(f"the centred card reads {titles}, not 训练场: the journey fights in the training arena")
    game.click(on_screen(game, listing, centre))
    card = State(game.wait_state(lambda s: State(s).label("开始挑战"), "the picked card", keep="card"))
    game.click(button(game, card, "开始挑战"))

    picker = State(game.wait_state(lambda s: State(s).named("PickerPanel") and State(s).label("出战"),
                                   "the team picker", keep="team"))
    game.click(button(game, picker, "出战"))
    game.wait_event("scene_load", scene="实战演练")


def hero_of(state):
    manager = state.component("GameManager", "gamemanager") or {}
    name = manager.get("player")
    return name if name and state.named(name) else None


def fight(game):
    arena = State(game.wait_state(lambda s: s.get("scene") == "实战演练" and hero_of(State(s)), "the arena's hero",
                                  keep="arena"))
    hero = hero_of(arena)
    game.focus()

    def place(state):
        found = state.named(hero)
        return state.objects[found[0]]["position"][:2] if found else (None, None)

    def on_ground(state):
        found = state.named(hero)
        bodies = state.objects[found[0]]["components"].values() if found else []
        return any(body.get("OnGround") is True for body in bodies)

    # A walk right until the training dummy is in the weapon's reach, and a jump.
    game.key_down("d")
    try:
        game.wait_state(lambda s: (place(State(s))[0] or -99) >= -3.5, f"{hero} walking right to the dummy")
    finally:
        game.key_up("d")
    ground = place(State(game.snapshot()))[1]
    game.key_down("w")
    try:
        game.wait_state(lambda s: (place(State(s))[1] or ground) > ground + 1, f"{hero} jumping", keep="moves")
    finally:
        game.key_up("w")
    game.wait_state(lambda s: on_ground(State(s)), f"{hero} landing")

    # Blows on the dummy: a swing, until two hits of the hero are in the log.
    def hits():
        return [e for e in game.events() if e.get("event") == "hit" and e.get("attacker") == hero]

    def swing_until_hit(count):
        def look():
            if len(hits()) >= count:
                return True
            game.click((game.width / 2, game.height / 2))
            game.snapshot()  # a frame goes by between swings
            return False
        game.wait(look, f"{count} hits by {hero}")

    swing_until_hit(1)
    swing_until_hit(2)
    game.snapshot(keep="blows")

    # The switch to the second hero, on its key.
    game.key_down("2")
    game.key_up("2")
    switched = game.wait_event("switch", **{"from": hero})
    game.wait_state(lambda s: hero_of(State(s)) == switched["to"], f"{switched['to']} on the field", keep="switch")

    # Escape opens the pause menu; 继续游戏 closes it.
    game.key_down("Escape")
    game.key_up("Escape")
    game.wait_event("pause", paused=True)
    paused = State(game.wait_state(lambda s: State(s).label("继续游戏"), "the pause menu", keep="pause"))
    game.click(button(game, paused, "继续游戏"))
    game.wait_event("pause", paused=False)
    game.wait_state(lambda s: not State(s).label("继续游戏"), "the fight again", keep="resumed")
    return hero, switched["to"]


def check_log(events, heroes):
    """What the journey must have left in the log: the scene loads in order, the hero's hits, the
    switch, the pause and the resume."""
    problems = []
    loads = [e["scene"] for e in events if e.get("event") == "scene_load"]
    if loads[:3] != ["登录界面", "MainManu", "实战演练"]:
        problems.append(f"the scene loads are {loads}, not 登录界面, MainManu, 实战演练")
    first, second = heroes
    if sum(1 for e in events if e.get("event") == "hit" and e.get("attacker") == first) < 2:
        problems.append(f"fewer than two hits by {first}")
    if not any(e.get("event") == "switch" and e.get("from") == first and e.get("to") == second for e in events):
        problems.append(f"no switch from {first} to {second}")
    pauses = [e["paused"] for e in events if e.get("event") == "pause"]
    if pauses[:2] != [True, False]:
        problems.append(f"the pause lines say {pauses}, not a pause and a resume")
    return problems


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    root = os.path.dirname(os.path.dirname(here))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--bin", default=os.path.join(root, "build", "dev", "vellorin"))
    parser.add_argument("--out", default=os.path.join(root, "build", "journey"))
    parser.add_argument("--display", help="an X display to use (default: an Xvfb of its own)")
    parser.add_argument("--timeout", type=float, default=60, help="seconds any one wait may take")
    parser.add_argument("--start-timeout", type=float, default=300,
                        help="seconds the game's window may take to appear while the game runs")
    args = parser.parse_args()

    out = os.path.abspath(args.out)
    shutil.rmtree(out, ignore_errors=True)
    for sub in ("shots", "snapshots", "data"):
        os.makedirs(os.path.join(out, sub))
    server = None
    game = None
    heroes = None
    status = 1
    try:
        display = args.display
        if not display:
            display, server = start_xvfb(args.timeout)
        game = Game(os.path.abspath(args.bin), out, display, args.timeout, args.start_timeout)
        menus(game)
        heroes = fight(game)
    except JourneyFailed as failure:
        print(f"journey: {failure}", file=sys.stderr)
    finally:
        ended = game.quit() if game else None
        if server:
            server.terminate()
            server.wait()
    if heroes:
        problems = check_log(game.events(), heroes)
        if ended != 0:
            problems.append(f"the game exited with status {ended}")
        for p in problems:
            print(f"journey: {p}", file=sys.stderr)
        status = 1 if problems else 0
    print(f"journey: {'passed' if status == 0 else 'FAILED'}; screenshots in {os.path.join(out, 'shots')}, "
          f"log {os.path.join(out, 'journey.jsonl')}")
    return status


if __name__ == "__main__":
    sys.exit(main())
