/*
 * Steers the virtual camera: whom it follows, where it looks and how far it zooms. Awake finds the
 * cameras and seeds the size stack from the lens, and Inistialize attaches the view to the hero
 * once one exists. From then on FixedUpdate picks the follow target and copies the front of Flist
 * into originalcamsize, and Update eases the lens towards that value. Flist and Tlist are both
 * stacks with their top at the front. The service at the end exposes the zoom and the rig to
 * combat code.
 */
#include "game/camera/cameramain.h"

#include <cmath>

#include "combat/body/mainbehavier.h"
#include "combat/services/camera.h"
#include "engine/anim/animator.h"
#include "engine/core/time.h"
#include "engine/physics/collider2d.h"
#include "engine/render/camera.h"
#include "game/camera/camerashake.h"
#include "game/flow/gamemanager.h"
#include "heroes/body/playerscript.h"

VEL_REGISTER_COMPONENT(Cameramain);

void Cameramain::Reflect(engine::TypeBuilder<Cameramain>& t) {
  t.Field("cameraRig", &Cameramain::cameraRig)
      .Field("lockCam", &Cameramain::lockCam)
      .Field("autoRestoreSize", &Cameramain::autoRestoreSize)
      .Field("focusPlayerOnly", &Cameramain::focusPlayerOnly)
      .Field("originalcamsize", &Cameramain::originalcamsize)
      .Field("Flist", &Cameramain::Flist);
}

// ------------------------------------------------------------------ lens

bool Cameramain::IsOrthographic() const {
  // The real camera decides the projection; the virtual camera's lens is asked only without one,
  // and with neither the answer is orthographic.
  if (const engine::Camera* c = mainCamera.Get()) return c->orthographic;
  const engine::VirtualCamera* v = cm.Get();
  return !v || v->lens.orthographic;
}

// Both projections share one size scale: in perspective a size is a fifth of the field of view, so
// 60 degrees reads as 12. SetLensSize applies the inverse, and the two factors must change
// together.
float Cameramain::LensSize() const {
  const engine::VirtualCamera* v = cm.Get();
  if (!v) return 0;
  return IsOrthographic() ? v->lens.orthographicSize : v->lens.fieldOfView / 5;
}

void Cameramain::SetLensSize(float size) {
  engine::VirtualCamera* v = cm.Get();
  if (!v) return;
  if (IsOrthographic()) v->lens.orthographicSize = size;
  else v->lens.fieldOfView = size * 5;
}

void Cameramain::SetSize(float size) { SetLensSize(size); }

// Pushing does not touch the lens. The next FixedUpdate takes the new front as the goal, and
// Update eases towards it if autoRestoreSize is set.
void Cameramain::PushSize(float size) { Flist.insert(Flist.begin(), size); }

bool Cameramain::PopSize() {
  // The last entry is the base size and is never popped; false tells the caller that nothing was
  // removed.
  if (Flist.size() < 2) return false;
  Flist.erase(Flist.begin());
  return true;
}

void Cameramain::SetTopSize(float size) {
  // With only the base on the stack this does nothing, so the base cannot be overwritten here.
  if (Flist.size() >= 2) Flist.front() = size;
}

float Cameramain::TopSize() const { return Flist.empty() ? 0 : Flist.front(); }

void Cameramain::ZoomFromBase(float divisor) {
  // Divides the front entry, which is a pushed size while there is one. A front of 12 and a
  // divisor of 1.5 set the lens to 8; the stack is unchanged, so autoRestoreSize brings the lens
  // back to 12.
  if (Cameramain* c = instance.Get(); c && !c->Flist.empty()) c->SetSize(c->Flist[0] / divisor);
}

// ------------------------------------------------------------------ creation and set-up

void Cameramain::Awake() {
  // The newest controller wins, and the one before it is disabled so that two do not drive the
  // same camera.
  if (Cameramain* older = instance.Get(); older && older != this) older->SetEnabled(false);
  instance = this;
  engine::Camera* main = engine::Camera::main();
  if (!main) main = engine::FindObjectOfType<engine::Camera>(true);
  mainCamera = main;
  cm = engine::FindObjectOfType<engine::VirtualCamera>(true);
  // Flist is a reflected field, so values loaded from content are discarded here. Without a
  // virtual camera it stays empty, and TopSize then answers 0.
  Flist.clear();
  Tlist.clear();
  if (cm) {
    // LensSize depends on the projection, so mainCamera has to be assigned before this.
    const float size = LensSize();
    Flist = {size};
    originalcamsize = size;
  }
}

// A hero with a Mainbehavier is followed at its PlayerScript's CameraPoint when that is set;
// otherwise the hero's own transform serves. Null only when there is no player.
engine::Transform* Cameramain::GetPlayerCameraAnchor() const {
  engine::GameObject* hero = player.Get();
  if (playercode) {
    const PlayerScript* script = hero ? hero->GetComponent<PlayerScript>() : nullptr;
    if (engine::GameObject* point = script ? script->CameraPoint.Get() : nullptr) return point->transform();
  }
  return hero ? hero->transform() : nullptr;
}

void Cameramain::Inistialize() {
  gamemanager* gm = gamemanager::instance.Get();
  engine::GameObject* hero = gm ? gm->player.Get() : nullptr;
  if (!cm || !hero) return;
  componentBase = cm->body();
  self = transform();
  anim = GetComponent<engine::Animator>();
  if (engine::GameObject* controller = engine::FindWithTag("GameController")) Gamemanager = controller->GetComponent<gamemanager>();
  // A repeated call replaces the helper objects, so the old pair is destroyed first.
  if (engine::GameObject* old = tempFollow.Get()) engine::Destroy(old);
  if (engine::GameObject* old = tempFollow2.Get()) engine::Destroy(old);
  engine::Scene* scene = gameObject()->scene();
  tempFollow = scene->CreateObject("TempFollow");
  tempFollow2 = scene->CreateObject("TempFollowTarget");
  player = hero;
  if (lockCam) {
    tempFollow->transform()->SetPosition(hero->transform()->position() + engine::Vec3{0, 0, -20});
    cm->follow = tempFollow->transform();
    cm->lookAt = hero->transform();
  }
  Tlist = {hero->transform()};
  // This points follow at the hero's anchor and clears lookAt, replacing what the lockCam branch
  // set; in perspective, FollowInPerspective returns to tempFollow on the next physics step.
  setPosition();
}

void Cameramain::setPosition() {
  gamemanager* gm = gamemanager::instance.Get();
  engine::GameObject* hero = gm ? gm->player.Get() : nullptr;
  engine::VirtualCamera* v = cm.Get();
  if (!v || !hero) return;
  player = hero;
  // Must be refreshed before the anchor is asked for, because GetPlayerCameraAnchor branches on
  // it.
  playercode = hero->GetComponent<Mainbehavier>();
  engine::Transform* anchor = GetPlayerCameraAnchor();
  if (!anchor) return;
  v->follow = anchor;
  v->lookAt.Reset();
  const engine::Vec3 a = anchor->position();
  // Only x and y come from the anchor; the virtual camera keeps its own depth.
  const engine::Vec3 point{a.x, a.y, v->transform()->position().z};
  if (engine::FramingBody* body = v->body()) body->ForceCameraPosition(point, engine::Quat{});
  else v->transform()->SetPosition(point);
  // The real camera is moved as well, so the view is on the hero at once, again with its own z
  // kept.
  if (engine::Camera* c = mainCamera.Get()) {
    const engine::Vec3 p = c->transform()->position();
    c->transform()->SetPosition({a.x, a.y, p.z});
  }
}

void Cameramain::setTarget(engine::Transform* t) { Tlist.insert(Tlist.begin(), t); }

void Cameramain::removeTarget() {
  if (!Tlist.empty()) Tlist.erase(Tlist.begin());
}

void Cameramain::setposition2(engine::Vec3 v) {
  engine::VirtualCamera* vcam = cm.Get();
  if (engine::FramingBody* body = vcam ? vcam->body() : nullptr) body->ForceCameraPosition(v, engine::Quat{});
}

// ------------------------------------------------------------------ physics step: who is followed

void Cameramain::FixedUpdate() {
  if (!cm) return;
  ConfineToScene();
  gamemanager* gm = gamemanager::instance.Get();
  engine::GameObject* hero = gm ? gm->player.Get() : nullptr;
  if (hero) {
    // Player and playercode are read again on each step, so a change of hero is picked up without
    // another Inistialize.
    player = hero;
    playercode = hero->GetComponent<Mainbehavier>();
    if (!IsOrthographic()) FollowInPerspective(hero);
    else FollowInOrthographic(hero);
  }
  // Runs even without a hero, so pushed and popped sizes still take effect; an empty stack leaves
  // the last goal standing.
  if (!Flist.empty()) originalcamsize = Flist.front();
}

// The bounds object is looked up until one is found, and kept while it exists.
void Cameramain::ConfineToScene() {
  if (gameScene) return;
  engine::GameObject* bounds = engine::FindWithTag("MainScene");
  if (!bounds) return;
  // Stored before the confiner is looked up, so a rig without one is not tried again while this
  // bounds object exists.
  gameScene = bounds;
  engine::GameObject* rig = cameraRig.Get();
  auto* confiner = rig ? rig->GetComponent<engine::CameraConfiner>() : nullptr;
  if (confiner) confiner->boundingShape2D = bounds->GetComponent<engine::Collider2D>();
}

// Whether the front of the follow stack leaves the camera to a shake: it does unless a boss (or
// anything other than the hero) sits there active.
bool Cameramain::FrontOfStackIsFree(engine::GameObject* hero) const {
  if (focusPlayerOnly || Tlist.empty()) return true;
  const engine::Transform* front = Tlist.front().Get();
  // An empty entry counts as free, just like the hero.
  if (!front || front == hero->transform()) return true;
  return !front->gameObject()->activeInHierarchy();
}

void Cameramain::Follow(engine::Transform* t) {
  if (engine::VirtualCamera* v = cm.Get()) v->follow = t;
}

void Cameramain::FollowInPerspective(engine::GameObject* hero) {
  if (!lockCam) return;
  engine::VirtualCamera* v = cm.Get();
  const Mainbehavier* body = playercode.Get();
  engine::GameObject* target = body ? body->CurrentTarget.Get() : nullptr;
  if (focusPlayerOnly || !target || !tempFollow2) {
    v->lookAt = hero->transform();
  } else {
    const engine::Vec3 b = body->transform()->position();
    // Looks a third of the way from the hero to the target: with the hero at x 0 and the target at
    // 9, the point is at 3.
    tempFollow2->transform()->SetPosition(b + (target->transform()->position() - b) / 3);
    v->lookAt = tempFollow2->transform();
  }
  if (engine::GameObject* anchor = tempFollow.Get()) {
    // The followed point sits 20 units from the hero towards negative z, at the same x and y.
    anchor->transform()->SetPosition(hero->transform()->position() + engine::Vec3{0, 0, -20});
    Follow(anchor->transform());
  }
}

void Cameramain::FollowInOrthographic(engine::GameObject* hero) {
  engine::VirtualCamera* v = cm.Get();
  const CameraShake* shake = CameraShake::instance.Get();
  // During a shake follow keeps its last value, and only lookAt is cleared.
  if (FrontOfStackIsFree(hero) && shake && shake->isshake) {
    v->lookAt.Reset();
    return;
  }
  engine::Transform* anchor = GetPlayerCameraAnchor();
  const Mainbehavier* body = playercode.Get();
  engine::GameObject* target = body ? body->CurrentTarget.Get() : nullptr;
  if (!focusPlayerOnly && target && anchor && tempFollow2) {
    // The followed point is halfway between anchor and target, so 0 and 10 give 5 and both stay
    // equally far from the centre.
    tempFollow2->transform()->SetPosition((anchor->position() + target->transform()->position()) * 0.5f);
    Follow(tempFollow2->transform());
  } else {
    Follow(anchor ? anchor : hero->transform());
  }
  v->lookAt.Reset();
}

// ------------------------------------------------------------------ frame: the zoom eases back

void Cameramain::Update() {
  engine::VirtualCamera* v = cm.Get();
  if (!autoRestoreSize || !v) return;
  const float dt = engine::Time::deltaTime();
  if (IsOrthographic()) {
    // Each frame closes a share of the gap equal to five times the frame time: a gap of 2 at 0.02
    // s moves the lens by 0.2. Steps shrink as the gap does, and within 0.01 the lens is left
    // alone.
    const float gap = originalcamsize - v->lens.orthographicSize;
    if (std::fabs(gap) > 0.01f) v->lens.orthographicSize += gap * dt * 5;
  } else {
    // originalcamsize is on the shared size scale, so it is multiplied by 5 to compare with
    // degrees.
    const float gap = originalcamsize * 5 - v->lens.fieldOfView;
    if (std::fabs(gap) > 0.01f) v->lens.fieldOfView += gap * dt * 5;
  }
}

// ------------------------------------------------------------------ for the folders below

namespace {

// What combat feel and the hero bodies ask of the camera (combat/services/camera.h): each call finds
// the controller it needs, as the controller's own static and instance calls do.
class CameraControlService final : public CameraControl {
 public:
  [[nodiscard]] engine::GameObject* CameraRigOn(engine::GameObject* cameraObject) const override {
    // Reads the controller on the object passed in, not the current instance.
    Cameramain* controller = cameraObject ? cameraObject->GetComponent<Cameramain>() : nullptr;
    return controller ? controller->cameraRig.Get() : nullptr;
  }
  void ZoomFromBase(float divisor) override { Cameramain::ZoomFromBase(divisor); }
  void SetSize(float size) override {
    if (Cameramain* c = Cameramain::instance.Get()) c->SetSize(size);
  }
  // Hands out the live stack, so edits by the caller become the zoom goal at the next FixedUpdate.
  // The pointer is good only while the controller exists, so it should be fetched anew for each
  // use.
  [[nodiscard]] std::vector<float>* Flist() override {
    Cameramain* c = Cameramain::instance.Get();
    return c ? &c->Flist : nullptr;
  }
};

}  // namespace

VEL_INSTALL_SERVICE(CameraControl, []() -> CameraControl* {
  // Built on the first request and shared by later ones; it holds no state, so a change of
  // controller does not affect it.
  static CameraControlService camera;
  return &camera;
});
