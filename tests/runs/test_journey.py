#!/usr/bin/env python3
"""The journey driver's wait for the game's window, against stand-in games that never open one.

    python3 -m unittest tests/runs/test_journey.py
"""

import os
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import journey  # noqa: E402


def stand_in(folder, body):
    """An executable that takes the game's arguments and runs `body` (shell)."""
    path = os.path.join(folder, "game")
    with open(path, "w") as f:
        f.write("#!/bin/sh\n" + body + "\n")
    os.chmod(path, 0o755)
    return path


class WindowWait(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.out = os.path.join(self.folder.name, "out")
        os.makedirs(os.path.join(self.out, "snapshots"))
        self.games = []

    def tearDown(self):
        for game in self.games:
            game.quit()
        self.folder.cleanup()

    def start(self, body, timeout, start_timeout):
        binary = stand_in(self.folder.name, body)
        # A display nobody serves: xdotool finds no window there, as with a game still starting.
        try:
            game = journey.Game(binary, self.out, ":0.999", timeout, start_timeout)
        except journey.JourneyFailed as failure:
            return str(failure)
        self.games.append(game)
        self.fail("a game without a window was taken for one that has it")

    def test_a_game_that_exits_before_its_window_fails_at_once_with_its_status_and_output(self):
        began = time.monotonic()
        message = self.start("echo 'content folder missing' >&2; exit 3", timeout=30, start_timeout=30)
        self.assertLess(time.monotonic() - began, 10)
        self.assertIn("the game ended (status 3) while waiting for the game's window to appear", message)
        self.assertIn("content folder missing", message)

    def test_a_slow_start_is_waited_for_past_the_step_timeout_then_named_plainly(self):
        began = time.monotonic()
        pid_file = os.path.join(self.folder.name, "pid")
        message = self.start(f"echo $$ > {pid_file}; echo starting; exec sleep 60", timeout=0.2, start_timeout=1.5)
        self.assertGreaterEqual(time.monotonic() - began, 1.5)
        self.assertIn("gave up waiting for the game's window to appear after 1.5 s", message)
        self.assertIn("is still running", message)
        self.assertIn("starting", message)
        self.assertNotIn("no the game", message)
        with open(pid_file) as f:
            pid = int(f.read())
        with self.assertRaises(ProcessLookupError, msg="the game that never showed its window was left running"):
            os.kill(pid, 0)


if __name__ == "__main__":
    unittest.main()
