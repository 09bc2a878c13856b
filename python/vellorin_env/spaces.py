"""The two spaces the environment needs, in plain Python, for machines without Gymnasium.

They offer what trainers read of a space: `shape`, `dtype`, `sample()`, `contains()` and `seed()`;
`Box` adds `low` and `high`, `MultiDiscrete` its `nvec`.
"""
import math
import random


class Box:
    def __init__(self, low, high, shape, dtype="float32"):
        self.low, self.high, self.shape, self.dtype = low, high, tuple(shape), dtype
        self._random = random.Random()

    def seed(self, seed=None):
        self._random.seed(seed)
        return [seed]

    def sample(self):
        size = 1
        for n in self.shape:
            size *= n
        lo = self.low if math.isfinite(self.low) else -1.0
        hi = self.high if math.isfinite(self.high) else 1.0
        return [self._random.uniform(lo, hi) for _ in range(size)]

    def contains(self, x):
        values = list(x)
        return len(values) == self.shape[0] and all(self.low <= float(v) <= self.high for v in values)

    def __repr__(self):
        return "Box(%s, %s, %s, %s)" % (self.low, self.high, self.shape, self.dtype)


class MultiDiscrete:
    def __init__(self, nvec):
        self.nvec = list(nvec)
        self.shape = (len(self.nvec),)
        self.dtype = "int64"
        self._random = random.Random()

    def seed(self, seed=None):
        self._random.seed(seed)
        return [seed]

    def sample(self):
        return [self._random.randrange(n) for n in self.nvec]

    def contains(self, x):
        values = list(x)
        return len(values) == len(self.nvec) and all(0 <= int(v) < n for v, n in zip(values, self.nvec))

    def __repr__(self):
        return "MultiDiscrete(%s)" % (self.nvec,)
