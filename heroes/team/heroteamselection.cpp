/*
 * Keeps a checked list of hero template names for the run and hands it out as asset references.
 * Every check finishes before names_ is replaced, so a refused list leaves the earlier one
 * standing.
 */
#include "heroes/team/heroteamselection.h"

#include <algorithm>

#include "heroes/body/playerscript.h"

std::string HeroTeamSelection::Commit(const std::vector<std::string>& names) {
  if (names.empty()) return "a team needs at least one hero";
  if (names.size() > kMaxHeroes) return "a team has at most " + std::to_string(kMaxHeroes) + " heroes";
  for (size_t i = 0; i < names.size(); ++i) {
    const std::string& name = names[i];
    if (name.empty()) return "a hero's name is empty";
    // Searches only the names before i: for A, B, A the third finds the first and is refused.
    if (std::find(names.begin(), names.begin() + static_cast<long>(i), name) != names.begin() + static_cast<long>(i))
      return "\"" + name + "\" is named twice";
    std::shared_ptr<engine::Template> t = engine::Template::LoadAsset(name);
    if (!t) return "there is no hero template named \"" + name + "\"";
    if (!t->root() || !t->root()->GetComponent<PlayerScript>()) return "the template \"" + name + "\" is no hero";
  }
  names_ = names;
  return "";
}

bool HeroTeamSelection::TryGetSelectedTeam(std::vector<engine::AssetRef<engine::Template>>& team) {
  // On false the caller's vector keeps its contents.
  if (names_.empty()) return false;
  team.clear();
  for (const std::string& name : names_) team.emplace_back(name);
  return true;
}

void HeroTeamSelection::Clear() { names_.clear(); }
