// Selvaran's ultimate, the ULT state: three clips in a row ("Selvaranult", "Selvaranult2",
// "Selvaranult3") with their camera work — the zoom eases toward each phase's size (in the second
// phase slowly, then in a burst, then at once) while the rig's framing may go below its usual
// minimum. It ends a transformation by ultimate, or is the Mingdeng finisher of a hold one.
//
// Note: a benched hero whose transformation by ultimate runs out enters this state on the bench and
// its camera work then acts on the camera of the hero on the field, as the game has always done.
#include <algorithm>

#include "engine/anim/animator.h"
#include "engine/camera/virtual_camera.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/physics/rigidbody2d.h"
#include "game/camera/cameramain.h"
#include "game/flow/gamemanager.h"
#include "heroes/kit/controlable.h"
#include "roster/selvaran/selvaran.h"

namespace {

constexpr float kStateSettle = 0.05f;
constexpr float kSmallestSize = 0.01f;
constexpr float kThirdPhaseStartShare = 0.5f;  // the last clip starts zoomed in to half the base size

Cameramain* Camera() { return Cameramain::instance.Get(); }

}  // namespace

void Selvaran::EnterUlt() {
  ultAnimationPhase = 0;
  Cameramain* camera = Camera();
  ultCameraBaseSize = camera && !camera->Flist.empty() ? camera->Flist[0] : 1;
  HoldStillForShow();
  FaceToClosestTarget();
  if (ult1FinalCameraMultiplier <= 0)
    engine::Log::Once(engine::LogLevel::Warning, "selvaran-ult1-multiplier",
                      "Selvaran: ult1FinalCameraMultiplier is not set; the first phase of the ultimate zooms to the smallest size");
  if (camera) {
    camera->autoRestoreSize = false;
    camera->focusPlayerOnly = true;
    camera->SetSize(ultCameraBaseSize);
    engine::VirtualCamera* virtualCamera = camera->cm.Get();
    if (engine::FramingBody* framing = virtualCamera ? virtualCamera->body() : nullptr; framing && !ultCameraTransposer) {
      ultCameraTransposer = framing;
      ultCameraOriginalMinimumOrthoSize = framing->minimumOrthoSize;
      framing->minimumOrthoSize = kSmallestSize;
    }
  }
  if (engine::Animator* a = animator.Get()) a->Play("Selvaranult", -1, 0);
  engine::GameEvents::Emit("ultimate", {{"hero", gameObject()->name()}, {"finisher", mingdengFinisherActive}});
}

void Selvaran::UltStep() {
  timer += engine::Time::deltaTime();
  UltCameraStep();
  if (timer <= kStateSettle || !AnimaEnd(1)) return;
  Cameramain* camera = Camera();
  engine::Animator* a = animator.Get();
  switch (ultAnimationPhase) {
    case 0:
      timer = 0;
      ultAnimationPhase = 1;
      if (camera) camera->SetSize(ultCameraBaseSize * ult2InitialCameraMultiplier);
      if (a) a->Play("Selvaranult2", -1, 0);
      break;
    case 1:
      timer = 0;
      ultAnimationPhase = 2;
      if (camera) camera->SetSize(ultCameraBaseSize * kThirdPhaseStartShare);
      if (a) a->Play("Selvaranult3", -1, 0);
      break;
    default:
      if (camera) camera->SetSize(ultCameraBaseSize);
      if (transformedByUlt || mingdengFinisherActive) {
        endingTransformation = true;
        FinishTransformEndState();
      } else {
        ChangeState(BodyOnGround() ? State::Idle : State::Fall);
      }
      break;
  }
}

float Selvaran::UltPhaseMultiplier() const {
  switch (ultAnimationPhase) {
    case 0: return ult1FinalCameraMultiplier;
    case 1: return ult2FinalCameraMultiplier;
    default: return ultThirdPhaseCameraMultiplier;
  }
}

void Selvaran::UltCameraStep() {
  Cameramain* camera = Camera();
  if (!camera || !camera->cm.Get()) return;
  float size = camera->LensSize();
  const float target = ultCameraBaseSize * UltPhaseMultiplier();
  float rate = ultCameraZoomRate;
  bool jump = false;
  if (ultAnimationPhase == 1) {
    const engine::Animator* a = animator.Get();
    const float t = a ? a->GetCurrentAnimatorStateInfo(0).normalizedTime : 0;
    if (t < ult2SlowZoomEnd) rate = ult2SlowZoomRate;
    else if (t < ult2BurstZoomEnd) rate = ult2BurstZoomRate;
    else jump = true;
  }
  size = jump ? target : size + (target - size) * rate * engine::Time::deltaTime();
  camera->SetSize(std::max(kSmallestSize, size));
}

void Selvaran::ExitUlt() {
  if (Cameramain* camera = Camera()) {
    camera->SetSize(ultCameraBaseSize);
    camera->autoRestoreSize = true;
    camera->focusPlayerOnly = false;
  }
  if (engine::FramingBody* framing = ultCameraTransposer.Get()) framing->minimumOrthoSize = ultCameraOriginalMinimumOrthoSize;
  ultCameraTransposer = {};
  ultAnimationPhase = 0;
  Controlable* body = maincode.Get();
  if (body) {
    body->isInvincible = false;
    body->EnableEverything();
    if (engine::Rigidbody2D* rb = body->rb.Get()) rb->SetSimulated(true);
  }
  ResetGravity();
  if (gamemanager* gm = gamemanager::instance.Get()) gm->changecharacterable = true;
}
