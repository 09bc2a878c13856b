// The end of a boss fight: the boss reward (paid once per scene), the animated battle summary and
// the saved scene result.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/utf8.h"
#include "engine/ui/text.h"
#include "game/flow/gamemanager.h"
#include "game/flow/gameplaypanelpause.h"
#include "game/flow/scenesmanager.h"
#include "game/save/playerdatamanager.h"
#include "heroes/input/gameplaypanelvisibilitylock.h"

namespace {

constexpr float kSummaryDuration = 1;  // real seconds before the full text snaps in
constexpr float kLockChanceDivisor = 15;
constexpr const char* kScramblePool =
    "Qelvor非Tamsik是帅哥ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789!@#$%^&*()_+-=[]{};':,.<>?";
constexpr const char* kNoDamageRemark = "\n你怎么做到的？";
constexpr int kRewardWithoutScenesManager = 100;

std::string Join(const std::vector<std::string>& parts) {
  std::string out;
  for (const auto& p : parts) out += p;
  return out;
}

engine::Text* SummaryLabel(engine::GameObject* summary) {
  if (!summary || summary->transform()->childCount() == 0) return nullptr;
  engine::Transform* panel = summary->transform()->GetChild(0);
  engine::Transform* description = panel ? panel->Find("Description") : nullptr;
  return description ? description->gameObject()->GetComponent<engine::Text>() : nullptr;
}

}  // namespace

// Shortest text that reads back as the same float; a whole number has no fractional part.
std::string gamemanager::CounterText(float value) {
  char buf[64];
  const auto end = std::to_chars(buf, buf + sizeof buf, value).ptr;
  return std::string(buf, end);
}

// hh:mm:ss from the hours, minutes and seconds of the clear time (the hours wrap at a day, the
// seconds are whole seconds of the time taken to the millisecond).
std::string gamemanager::ClearTimeText(float seconds) {
  const long long ms = std::llround(std::max(0.0f, seconds) * 1000.0);
  const long long s = ms / 1000;
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld", s / 3600 % 24, s / 60 % 60, s % 60);
  return buf;
}

std::string gamemanager::BattleSummaryText(int reward) const {
  return "受击次数: " + CounterText(gethitcount) + " 次\n有效闪避: " + CounterText(avoidhitcount) +
         " 次\n造成伤害: " + CounterText(damagedeal) + " 点\n通关时间: " + ClearTimeText(timecost) +
         "\nQuillet奖励: " + std::to_string(reward);
}

void gamemanager::ShowBattleSummary() {
  PlayerDataManager* owner = PlayerDataManager::instance.Get();
  int reward = 0;
  if (!bossRewardGranted && owner) {
    const ScenesManager* scenes = ScenesManager::Instance.Get();
    reward = scenes ? scenes->GetBossReward() : kRewardWithoutScenesManager;
    owner->AddGameCurrency(reward);
    bossRewardGranted = true;
  }
  if (engine::GameObject* summary = BattleSummary.Get()) {
    // The fight holds behind the summary until its "继续" button hides it.
    GameplayPanelVisibilityLock::AttachTo(summary);
    GameplayPanelPause::AttachTo(summary);
    summary->SetActive(true);
    StopRoutine(summaryRoutine_);
    summaryRoutine_ = StartRoutine(SummaryAnimation(BattleSummaryText(reward)));
  }
  if (owner) {
    engine::Scene* scene = engine::SceneManager::GetActiveScene();
    owner->SaveSceneResult(scene ? scene->name() : std::string(), gethitcount, avoidhitcount, damagedeal, timecost);
  }
}

// Characters scramble through the pool and lock one by one, more often as the second runs out; then
// the full text snaps in. The second is real time: the summary pauses the game it sums up.
engine::Routine gamemanager::SummaryAnimation(std::string text) {
  engine::Text* label = SummaryLabel(BattleSummary.Get());
  if (!label) co_return;
  engine::Ref<engine::Text> labelRef = label;
  const std::vector<std::string> full = engine::utf8::CodePoints(text);
  static const std::vector<std::string> pool = engine::utf8::CodePoints(kScramblePool);
  std::vector<std::string> shown(full.size());
  std::vector<bool> locked(full.size(), false);
  float elapsed = 0;
  for (;;) {
    const float lockChance = elapsed / kSummaryDuration / kLockChanceDivisor;
    for (size_t i = 0; i < full.size(); ++i) {
      if (full[i] == "\n" || full[i] == " ") {
        shown[i] = full[i];
        locked[i] = true;
      } else if (!locked[i]) {
        if (engine::Random::value() < lockChance) {
          shown[i] = full[i];
          locked[i] = true;
        } else {
          shown[i] = pool[engine::Random::Range(0, static_cast<int>(pool.size()))];
        }
      }
    }
    if (engine::Text* l = labelRef.Get()) l->SetText(Join(shown));
    elapsed += engine::Time::unscaledDeltaTime();
    co_await engine::NextFrame();
    if (elapsed >= kSummaryDuration) break;
  }
  if (engine::Text* l = labelRef.Get()) l->SetText(damagedeal == 0 ? text + kNoDamageRemark : text);
}
