// The overload-reaction cooldown shared by every body: an overload blast sets it to 0.3 s, the game
// manager runs it down each fixed step, and while it is above 0 an overload shows its word and eats
// aura time without a blast. A new game and every hero's set-up put it back to 0.
#pragma once

class Globle {
 public:
  static inline float globles = 0;
};
