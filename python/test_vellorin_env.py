"""The environment interface against real game instances: two headless instances played for 500
steps each, episodes ended and begun again; a refused message surfaces as an error and the game
keeps running; a dropped connection is the client's own error, and closing ends the game at once,
however the connection was lost; a game that cannot start leaves nothing behind. Run with:

    python3 -m unittest discover -s python -p 'test*.py'

The game is $VELLORIN_BIN, else the release build (build/release/vellorin).
"""
import math
import os
import random
import shutil
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from vellorin_env import Connection, VellorinEnv, VellorinError  # noqa: E402


class TwoInstances(unittest.TestCase):
    def test_two_instances_play_five_hundred_steps_each(self):
        envs = [VellorinEnv(seed=s) for s in (3, 4)]
        try:
            for env in envs:
                self.assertEqual(env.observation_space.shape, (13,))
                self.assertEqual(list(env.action_space.nvec), [5, 9])
            observations = [env.reset(seed=i)[0] for i, env in enumerate(envs)]
            for obs in observations:
                self.assertEqual(len(obs), 13)
            rng = random.Random(7)
            ended = [0, 0]
            seen_opponent = [False, False]
            for _ in range(500):
                for i, env in enumerate(envs):
                    action = [rng.randrange(5), rng.randrange(9)]
                    obs, reward, terminated, truncated, info = env.step(action)
                    self.assertEqual(len(obs), 13)
                    self.assertTrue(all(math.isfinite(float(v)) for v in obs))
                    self.assertTrue(math.isfinite(reward))
                    self.assertIn("episode", info)
                    seen_opponent[i] |= any(float(v) != 0 for v in obs)
                    if terminated or truncated:
                        ended[i] += 1
                        env.reset()
            self.assertEqual(seen_opponent, [True, True], "each hero saw its opponent")
        finally:
            statuses = [env.close() for env in envs]
        self.assertEqual(statuses, [0, 0], "a closed instance ends its run cleanly")

    def test_a_step_after_the_end_needs_a_reset(self):
        env = VellorinEnv(seed=1)
        try:
            with self.assertRaises(VellorinError):
                env.step([0, 0])
            env.reset()
            env.step([1, 1])
        finally:
            env.close()


class RefusedMessages(unittest.TestCase):
    def test_a_wrong_action_is_a_clear_error_and_the_game_takes_the_next_trainer(self):
        env = VellorinEnv(seed=2)
        try:
            env.reset()
            with self.assertRaises(VellorinError) as caught:
                env._connection.send("action", agent=0, discrete=[9, 0])
                env._connection.receive()
            self.assertIn("branch 0 takes a whole number from 0 to 4", str(caught.exception))
            # The same instance goes on and welcomes a fresh connection.
            other = Connection("127.0.0.1", env._game.port)
            other.send("hello")
            self.assertEqual(other.expect("welcome")["agents"][0]["observation_size"], 13)
            other.send("close")
            other.close()
        finally:
            env._connection.close()
            env._connection = None
            self.assertEqual(env.close(), 0)


class LostConnections(unittest.TestCase):
    def test_after_a_timeout_drop_the_client_raises_its_own_error_and_close_ends_the_game_at_once(self):
        env = VellorinEnv(seed=5, timeout=3.0)
        try:
            env.reset()
            time.sleep(3.5)  # no action within the game's timeout: it drops this connection
            for _ in range(2):  # the second found the socket reset under it (a raw BrokenPipeError)
                with self.assertRaises(VellorinError):
                    env.reset()
            # The game waits its timeout for a trainer to come back; the close must not.
            begun = time.monotonic()
            status = env.close()
            self.assertEqual(status, 0, "the game exits cleanly, not killed")
            self.assertLess(time.monotonic() - begun, 1.5)
        finally:
            env.close()

    def test_a_refused_quote_of_accented_text_leaves_a_clean_exit(self):
        env = VellorinEnv(seed=6)
        try:
            env.reset()
            with self.assertRaises(VellorinError) as caught:
                env._connection.send("action", agent=0, discrete=["é" * 30, 0])
                env._connection.receive()
            self.assertIn("branch 0 takes a whole number from 0 to 4", str(caught.exception))
        finally:
            self.assertEqual(env.close(), 0, "the game ended its run without aborting")


class StartFailures(unittest.TestCase):
    def test_a_missing_game_leaves_no_folder_behind(self):
        temp = tempfile.mkdtemp(prefix="vellorin-test-")
        saved, saved_env = tempfile.tempdir, os.environ.get("VELLORIN_BIN")
        tempfile.tempdir = temp
        try:
            for binary, env_bin in ((os.path.join(temp, "no-such-game"), None),
                                    (None, os.path.join(temp, "missing", "vellorin")),
                                    (temp, None)):  # a folder, not a program
                if env_bin:
                    os.environ["VELLORIN_BIN"] = env_bin
                with self.assertRaises(VellorinError):
                    VellorinEnv(binary=binary)
                self.assertEqual(os.listdir(temp), [])
        finally:
            tempfile.tempdir = saved
            if saved_env is None:
                os.environ.pop("VELLORIN_BIN", None)
            else:
                os.environ["VELLORIN_BIN"] = saved_env
            shutil.rmtree(temp, ignore_errors=True)

    def test_a_game_that_ends_before_it_listens_leaves_no_folder_behind(self):
        temp = tempfile.mkdtemp(prefix="vellorin-test-")
        saved = tempfile.tempdir
        tempfile.tempdir = temp
        try:
            with self.assertRaises(VellorinError) as caught:
                VellorinEnv(scene="NoSuchScene")
            self.assertIn("NoSuchScene", str(caught.exception))
            self.assertEqual(os.listdir(temp), [])
        finally:
            tempfile.tempdir = saved
            shutil.rmtree(temp, ignore_errors=True)


if __name__ == "__main__":
    unittest.main()
