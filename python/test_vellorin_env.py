"""The environment interface against real game instances: two headless instances played for 500
steps each, episodes ended and begun again; a refused message surfaces as an error and the game
keeps running. Run with:

    python3 -m unittest discover -s python -p 'test*.py'

The game is $VELLORIN_BIN, else the release build (build/release/vellorin).
"""
import math
import os
import random
import sys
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


if __name__ == "__main__":
    unittest.main()
