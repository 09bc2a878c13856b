// The game manager's pause, the one gate through which gameplay writes the time scale, the hold
// that keeps a paused game at time scale 0 after all frame work, and the cutscene mode hooks.
#include "combat/attacksense.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "game/gamemanager.h"
#include "heroes/gameplaypanelinputlock.h"
#include "heroes/playerinput.h"

namespace {

// Runs after every component's late step and every other engine system's late work, so a writer
// that bypassed the gate anywhere in the frame is undone before the next frame's clock is taken.
class PausedTimeScaleGuard final : public engine::EngineSystem {
 public:
  [[nodiscard]] const char* Name() const override { return "PausedTimeScaleGuard"; }
  void LateFrame() override { gamemanager::HoldPausedTimeScale(); }
};

}  // namespace

void gamemanager::EnsurePausedTimeScaleGuard() {
  engine::World& world = engine::World::Get();
  if (!world.GetSystem<PausedTimeScaleGuard>()) world.AddSystem(std::make_unique<PausedTimeScaleGuard>());
}

// ------------------------------------------------------------------ pause and time scale

bool gamemanager::IsGameplayPaused() {
  gamemanager* gm = instance.Get();
  return gm && gm->gameStatus;
}

void gamemanager::SetGameplayTimeScale(float value) {
  engine::Time::SetTimeScale(IsGameplayPaused() || value < 0 ? 0.0f : value);
}

void gamemanager::HoldPausedTimeScale() {
  if (IsGameplayPaused() && engine::Time::timeScale() != 0) engine::Time::SetTimeScale(0);
}

void gamemanager::PauseGame() {
  if (gameStatus) return;
  gameStatus = true;
  GameplayPanelInputLock::Acquire();
  PlayerInput::ClearPressedInput();
  if (AttackSense* sense = AttackSense::Instance()) sense->CancelTimeEffectsForPause();
  engine::Time::SetTimeScale(0);
  GameplayPanelInputLock::RefreshCursorState();
}

// Safe when not paused: the time scale still returns to 1 and pressed input is still dropped.
void gamemanager::ResumeGame() {
  const bool wasPaused = gameStatus;
  gameStatus = false;
  if (wasPaused) GameplayPanelInputLock::Release();
  PlayerInput::ClearPressedInput();
  engine::Time::SetTimeScale(1);
  GameplayPanelInputLock::RefreshCursorState();
}

// ------------------------------------------------------------------ cutscene mode

// The cutscene trigger has set GamePlay and started the timeline: slot 1's hero plays it.
void gamemanager::EnterCG() {
  adjustplayer(1);
  engine::Time::SetTimeScale(1);
}

void gamemanager::FinishCG() {
  if (gamemanager* gm = instance.Get()) gm->gameMode = GameMode::Normal;
  adjustplayer(1);
}

void gamemanager::StartCutScene() { adjustplayer(1); }

void gamemanager::StopCutScene() { adjustplayer(1); }

// A load that scene data marked with `refreshscene` ends the cutscene it interrupted. The paused flag
// is cleared without touching the input lock: the load has already reset it.
void gamemanager::OnSceneLoaded(const engine::AsyncOperation& operation) {
  if (!operation.isDone() || !refreshscene) return;
  if (engine::GameObject* box = GetUI(8)) {
    box->SendMessage("ToggleDialogueBox", 0, false);
    box->SendMessage("ToggleSpaceBox", 0, false);
  }
  FinishCG();
  gameStatus = false;
  if (!ISTesting) NewGame();
  refreshscene = false;
}
