// The game manager's pause, the hold that keeps a paused game at time scale 0 after all frame work
// (the gate through which gameplay writes the time scale is GameState's, combat/services/game_state.h),
// and the cutscene mode hooks.
#include "combat/feel/attacksense.h"
#include "combat/feel/gameplaytimescale.h"
#include "engine/anim/playable_director.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "game/dialogue/uimanage.h"
#include "game/flow/gamemanager.h"
#include "heroes/input/gameplaypanelinputlock.h"
#include "heroes/input/playerinput.h"

namespace {

// The speed of a director's whole timeline: 0 holds it on the current line, 1 plays on.
void SetTimelineSpeed(engine::PlayableDirector* director, double speed) {
  engine::PlayableGraph* graph = director ? director->playableGraph() : nullptr;
  if (graph) graph->GetRootPlayable().SetSpeed(speed);
}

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

void gamemanager::HoldPausedTimeScale() {
  if (IsGameplayPaused() && engine::Time::timeScale() != 0) engine::Time::SetTimeScale(0);
}

// Logged only when the paused flag changes, so a check outside sees each pause and each resume once.
void gamemanager::PauseGame() {
  if (gameStatus) return;
  gameStatus = true;
  engine::GameEvents::Emit("pause", {{"paused", true}});
  GameplayPanelInputLock::Acquire();
  PlayerInput::ClearPressedInput();
  if (AttackSense* sense = AttackSense::Instance()) sense->CancelTimeEffectsForPause();
  engine::Time::SetTimeScale(0);
  GameplayPanelInputLock::RefreshCursorState();
}

// Safe when not paused: the time scale still returns to what the running slow-downs ask (1 when
// none runs: a hit-stop still under way goes on after the pause) and pressed input is still dropped.
void gamemanager::ResumeGame() {
  const bool wasPaused = gameStatus;
  gameStatus = false;
  if (wasPaused) {
    GameplayPanelInputLock::Release();
    engine::GameEvents::Emit("pause", {{"paused", false}});
  }
  PlayerInput::ClearPressedInput();
  engine::Time::SetTimeScale(GameplayTimeScaleRequest::Composed());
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

// The cutscene dialogue box is the game manager's UI entry 8; a scene without one has nothing to
// show or hide.
UImanage* gamemanager::DialogueBox() const {
  engine::GameObject* o = GetUI(8);
  return o ? o->GetComponent<UImanage>() : nullptr;
}

void gamemanager::ShowDialogueBox(bool dialogue, bool spaceHint) const {
  UImanage* box = DialogueBox();
  if (!box) return;
  box->ToggleDialogueBox(dialogue);
  box->ToggleSpaceBox(spaceHint);
}

void gamemanager::findTimePoint(engine::PlayableDirector* director, float duration) {
  currentPlayable = director;
  ClipDuration = static_cast<float>((director ? director->time() : 0.0) + duration);
}

void gamemanager::PauseTimeLine(engine::PlayableDirector* director) {
  gameMode = GameMode::DialogueMoment;
  currentPlayable = director;
  SetTimelineSpeed(director, 0);
  if (UImanage* box = DialogueBox()) box->ToggleSpaceBox(true);
}

void gamemanager::ResumeTimeLine() {
  gameMode = GameMode::GamePlay;
  SetTimelineSpeed(currentPlayable.Get(), 1);
  ShowDialogueBox(false, false);
}

// A later time (the line already over) is left alone.
void gamemanager::SkipTimeLine() {
  engine::PlayableDirector* director = currentPlayable.Get();
  if (director && director->time() < ClipDuration) director->SetTime(ClipDuration);
}

// A load that scene data marked with `refreshscene` ends the cutscene it interrupted. The paused flag
// is cleared without touching the input lock: the load has already reset it.
void gamemanager::OnSceneLoaded(const engine::AsyncOperation& operation) {
  if (!operation.isDone() || !refreshscene) return;
  ShowDialogueBox(false, false);
  FinishCG();
  gameStatus = false;
  if (!ISTesting) NewGame();
  refreshscene = false;
}
