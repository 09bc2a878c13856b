// A team of heroes chosen before any scene starts (the command line's --team): the hero templates,
// in slot order, that a scene's game manager plays as if they had been picked on the hero-select
// screen. It holds for the whole run, scene reloads included, until it is cleared.
#pragma once

#include <string>
#include <vector>

#include "engine/core/scene.h"

class HeroTeamSelection {
 public:
  static constexpr size_t kMaxHeroes = 7;  // the number keys reach seven slots

  // Commits the team named by `names`; "" on success, otherwise what is wrong with it (no name,
  // more than seven, a name given twice, no such template, a template that is no hero) and the
  // team stays as it was.
  static std::string Commit(const std::vector<std::string>& names);
  // The committed team as templates; false when none is committed.
  static bool TryGetSelectedTeam(std::vector<engine::AssetRef<engine::Template>>& team);
  static void Clear();

 private:
  static inline std::vector<std::string> names_;
};
