/*
 * Moves a panel root between shown and hidden with a scale transition. OpenPanel and ClosePanel
 * change isOpen and the input lock at once; StartTransition then runs the Transition routine or,
 * on an inactive object, jumps straight to the end. Transition calls StepTowards once per frame
 * until it reports arrival, and both paths end in FinishAt, which clears the routine handle and
 * hides the root after a close. The frame of the last Escape close is static, so all panels share
 * it.
 */
#include "game/panels/modalpanelcontroller.h"

#include <algorithm>

#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "heroes/input/gameplaypanelinputlock.h"

VEL_REGISTER_COMPONENT(ModalPanelController);
VEL_STARTUP_HOOK(BeforeSceneLoad, ModalPanelController::ResetStaticState);

void ModalPanelController::Reflect(engine::TypeBuilder<ModalPanelController>& t) {
  t.Field("panelRoot", &ModalPanelController::panelRoot)
      .Field("transitionSpeed", &ModalPanelController::transitionSpeed)
      .Field("isOpen", &ModalPanelController::isOpen)
      .Field("altHeld", &ModalPanelController::altHeld);
  t.Method("OpenPanel", &ModalPanelController::OpenPanel).Method("ClosePanel", &ModalPanelController::ClosePanel);
}

namespace {

engine::Vec3 Uniform(float s) { return {s, s, s}; }

float SquaredDistance(engine::Vec3 a, engine::Vec3 b) {
  const engine::Vec3 d{a.x - b.x, a.y - b.y, a.z - b.z};
  return d.x * d.x + d.y * d.y + d.z * d.z;
}

}  // namespace

// The mark needs no clearing: it stops matching as soon as the frame count moves on.
bool ModalPanelController::ClosedOnEscapeThisFrame() { return escapeCloseFrame_ == engine::Time::frameCount(); }

void ModalPanelController::NoteClosedOnEscape() { escapeCloseFrame_ = engine::Time::frameCount(); }

// ------------------------------------------------------------------ lifecycle

void ModalPanelController::Start() {
  engine::GameObject* root = panelRoot.Get();
  if (!root || isOpen) return;  // opened before its first Start: it stays up
  root->SetActive(false);
  root->transform()->SetLocalScale(Uniform(OpenScale));
}

void ModalPanelController::Update() {
  if (isOpen && engine::Input::GetKeyDown(engine::KeyCode::Escape)) {
    // Marked before the call because ClosePanel is virtual: an override already sees the press as
    // spent.
    NoteClosedOnEscape();
    ClosePanel();
  }
  const bool alt = engine::Input::GetKey(engine::KeyCode::LeftAlt) || engine::Input::GetKey(engine::KeyCode::RightAlt);
  // Only changes are passed on, and inverted: pressing Alt reports focus lost, releasing it
  // reports focus regained.
  if (alt != altHeld) {
    altHeld = alt;
    GameplayPanelInputLock::SetApplicationFocus(!alt);
  }
}

void ModalPanelController::OnDisable() {
  if (!isOpen) return;
  isOpen = false;
  GameplayPanelInputLock::Release();
}

// ------------------------------------------------------------------ open and close

void ModalPanelController::OpenPanel() {
  engine::GameObject* root = panelRoot.Get();
  if (isOpen || !root) return;
  root->SetActive(true);
  root->transform()->SetLocalScale(Uniform(ClosedScale));
  root->SetAsLastSibling();
  BringCanvasesToFront();
  isOpen = true;
  GameplayPanelInputLock::Acquire();
  StartTransition(true);
}

void ModalPanelController::ClosePanel() {
  engine::GameObject* root = panelRoot.Get();
  if (!root) return;
  // The root can be active while isOpen is false, for instance during the shrink-out. Closing
  // again then restarts the transition but does not release the lock a second time.
  if (!isOpen && !root->activeSelf()) return;
  if (isOpen) {
    // The lock count goes back as the shrink-out begins, not when the root disappears.
    isOpen = false;
    GameplayPanelInputLock::Release();
  }
  StartTransition(false);
}

void ModalPanelController::BringCanvasesToFront() {
  engine::GameObject* root = panelRoot.Get();
  if (!root) return;
  for (engine::Canvas* c : root->GetComponentsInChildren<engine::Canvas>(true)) {
    c->overrideSorting = true;
    // Raises low orders only: 40 becomes 100, while 250 stays 250.
    c->sortingOrder = std::max(c->sortingOrder, MinimumSortingOrder);
  }
}

// ------------------------------------------------------------------ the transition

void ModalPanelController::StartTransition(bool opening) {
  // Two routines left running together would pull the scale toward opposite targets.
  if (transitionRoutine) StopRoutine(transitionRoutine);
  transitionRoutine = {};
  if (!gameObject()->activeInHierarchy()) {
    // A controller whose own object is inactive cannot run a routine: the panel jumps to its end.
    if (opening && panelRoot) panelRoot->SetActive(true);
    FinishAt(Uniform(opening ? OpenScale : ClosedScale), opening);
    return;
  }
  transitionRoutine = StartRoutine(Transition(opening));
}

engine::Routine ModalPanelController::Transition(bool opening) {
  engine::GameObject* root = panelRoot.Get();
  if (!root) co_return;
  engine::Vec3 target = Uniform(ClosedScale);
  // Only opening sets a starting scale. A close shrinks from the current scale, so closing halfway
  // through the grow-in continues without a jump.
  if (opening) {
    root->SetActive(true);
    root->transform()->SetLocalScale(Uniform(ClosedScale));
    target = Uniform(OpenScale);
  }
  while (!StepTowards(target, opening)) co_await engine::NextFrame();
}

// The factor is capped at 1 so that one very long frame lands on the target instead of past it.
bool ModalPanelController::StepTowards(engine::Vec3 target, bool opening) {
  engine::GameObject* root = panelRoot.Get();
  if (!root) return true;
  engine::Transform* t = root->transform();
  const engine::Vec3 s = t->localScale();
  // With equal axes the squared distance is three times the square of the gap: at 0.995 on the way
  // to 1 it is 0.000075, which snaps.
  if (SquaredDistance(s, target) <= SnapDistanceSquared) {
    FinishAt(target, opening);
    return true;
  }
  // At speed 18 a frame of 1/60 s gives k = 0.3, so the first opening step goes from 0.88 to
  // 0.916. Arrival is noticed on the next call, not on the step that lands.
  const float k = std::min(transitionSpeed * engine::Time::unscaledDeltaTime(), 1.0f);
  t->SetLocalScale({s.x + (target.x - s.x) * k, s.y + (target.y - s.y) * k, s.z + (target.z - s.z) * k});
  return false;
}

void ModalPanelController::FinishAt(engine::Vec3 target, bool opening) {
  transitionRoutine = {};
  engine::GameObject* root = panelRoot.Get();
  if (!root) return;
  root->transform()->SetLocalScale(target);
  if (opening) return;
  // Hidden first, so the jump back to full scale is not seen.
  root->SetActive(false);
  root->transform()->SetLocalScale(Uniform(OpenScale));
}
