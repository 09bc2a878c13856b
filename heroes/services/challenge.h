// What the team picker (heroes/team/heromanager.h) uses to start a stage or boss challenge: the
// challenge the player picked on the challenge list and the list's own start button, whose clicks
// the picker takes over (ChallengeList, implemented by ButtonSelector, ui/menus/buttonselector.h),
// and the scene service that pays for the challenge and loads it (ChallengeStart, implemented by
// ScenesManager, game/flow/scenesmanager.h). `Current()` of each is that component's instance; a
// picker without them starts nothing.
#pragma once

#include <optional>
#include <string>

#include "engine/core/service.h"

namespace engine {
class Button;
}

class ChallengeList : public engine::Service<ChallengeList> {
 public:
  // The scene and the boss object of the picked challenge (the list's `SceneName`, `BossName`).
  [[nodiscard]] virtual const std::string& PickedSceneName() const = 0;
  [[nodiscard]] virtual const std::string& PickedBossName() const = 0;
  // The list's own start button (`startButton`), or nullptr.
  [[nodiscard]] virtual engine::Button* StartButton() const = 0;

 protected:
  ~ChallengeList() = default;
};

class ChallengeStart : public engine::Service<ChallengeStart> {
 public:
  // ScenesManager::TryBeginChallenge: pays the challenge's cost and loads its scene; false (with
  // the reason in LastChallengeError) when it cannot start.
  virtual bool TryBeginChallenge(const std::string& sceneName, const std::string& bossName) = 0;
  [[nodiscard]] virtual const std::optional<std::string>& LastChallengeError() const = 0;

 protected:
  ~ChallengeStart() = default;
};
