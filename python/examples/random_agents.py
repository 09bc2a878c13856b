#!/usr/bin/env python3
"""Four game instances, each played by random actions for a few hundred steps.

    python3 python/examples/random_agents.py [steps]

Each environment starts its own headless instance; the four run side by side, one thread each, so
the games simulate at the same time. With Gymnasium installed the same environments also go into
gymnasium.vector.AsyncVectorEnv (see the game's README).
"""
import os
import sys
import threading

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from vellorin_env import VellorinEnv  # noqa: E402


def play(index, steps, results):
    env = VellorinEnv(seed=index)
    total, episodes = 0.0, 0
    obs, info = env.reset(seed=index)
    for _ in range(steps):
        obs, reward, terminated, truncated, info = env.step(env.action_space.sample())
        total += reward
        if terminated or truncated:
            episodes += 1
            obs, info = env.reset()
    results[index] = (total, episodes, env.close())


def main():
    steps = int(sys.argv[1]) if len(sys.argv) > 1 else 300
    results = {}
    threads = [threading.Thread(target=play, args=(i, steps, results)) for i in range(4)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    for i in sorted(results):
        total, episodes, status = results[i]
        print("instance %d: %d steps, reward %.3f, %d episodes ended, game exit status %s"
              % (i, steps, total, episodes, status))
    return 0 if len(results) == 4 and all(r[2] == 0 for r in results.values()) else 1


if __name__ == "__main__":
    sys.exit(main())
