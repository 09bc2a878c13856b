// The base of the game's modal panels (the hero-upgrade shop, the training enemy spawner): one panel
// root that opens with a short grow-in and closes with a shrink-out, drawn above the rest of the UI,
// and that holds one count of the gameplay input lock while it is open so the current hero takes no
// input. Transitions run on unscaled frame time, so a panel opens and closes while the game is
// paused. Escape closes an open panel; holding either Alt key frees the mouse cursor.
//
// Lifecycle:
// - Start hides the root (inactive, scale 1), unless the panel was already opened before its first
//   Start (an opener that activates the panel's object and opens it in one step): an open panel is
//   never hidden while it holds the lock.
// - Each frame, open or not: Escape closes an open panel (through the virtual ClosePanel); a change
//   of either Alt key is handed to GameplayPanelInputLock::SetApplicationFocus.
// - Disabling the component while open gives its lock count back without a transition, so a panel
//   disabled or destroyed mid-transition never leaves gameplay input locked.
//
// Invariant: `isOpen` going false → true acquires the lock once, true → false releases it once.
// At most one transition runs per panel: a new one stops the previous one first.
//
// One Escape press does one thing: a press that closes a panel is marked for its frame, and the
// HUD's pause key does not open the pause menu on that same press (ClosedOnEscapeThisFrame).
//
// Without `panelRoot` every operation returns at once: nothing is shown and no lock is taken.
#pragma once

#include <cstdint>

#include "engine/core/scene.h"

class ModalPanelController : public engine::Component {
  VEL_COMPONENT(ModalPanelController, engine::Component)

 public:
  static constexpr float ClosedScale = 0.88f;
  static constexpr float OpenScale = 1;
  static constexpr float SnapDistanceSquared = 0.0001f;
  static constexpr int MinimumSortingOrder = 100;

  engine::Ref<engine::GameObject> panelRoot;
  float transitionSpeed = 18;  // per second of unscaled time
  engine::RoutineHandle transitionRoutine;
  bool isOpen = false;
  bool altHeld = false;

  [[nodiscard]] bool IsOpen() const { return isOpen; }
  virtual void OpenPanel();
  virtual void ClosePanel();
  // Stops the running transition and starts a new one.
  void StartTransition(bool opening);
  engine::Routine Transition(bool opening);
  // Every canvas on the root and below it (inactive ones too) sorts on its own, at order 100 or more.
  void BringCanvasesToFront();

  // Whether a panel closed on this frame's Escape press (the press is then spent).
  [[nodiscard]] static bool ClosedOnEscapeThisFrame();
  // Spends this frame's Escape press for a panel of another kind that it closed (the challenge
  // list, the team picker), so the pause menu does not open on the same press.
  static void NoteClosedOnEscape();
  // A new run counts its frames from 0 again: a close remembered from the last run would spend the
  // Escape of the frame with the same number (start-up hook, before the first scene load).
  static void ResetStaticState() { escapeCloseFrame_ = -1; }

  void Start() override;
  void Update() override;
  void OnDisable() override;

  static void Reflect(engine::TypeBuilder<ModalPanelController>& t);

 private:
  // One step of the scale toward `target`; true when it arrived (and the step finished the move).
  bool StepTowards(engine::Vec3 target, bool opening);
  void FinishAt(engine::Vec3 target, bool opening);
  static inline int64_t escapeCloseFrame_ = -1;
};
