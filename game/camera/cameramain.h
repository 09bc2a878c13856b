// The camera controller: it drives the scene's camera rig (a virtual camera, an output camera, a
// confiner). The virtual camera follows the current hero's camera point, or the midpoint between
// it and the creature the hero is fighting; the view is confined to the 2D collider of the object
// tagged "MainScene"; `setPosition` snaps the camera onto the hero (a teleport, a new game); and
// `SetSize` zooms at once, after which the lens eases back to `originalcamsize` (the first entry
// of the size stack `Flist`) at 5 per second of scaled time while `autoRestoreSize` is set. A
// perspective locked-camera mode keeps the camera 20 units behind the hero, looking at it or a
// third of the way towards its target.
//
// Lifecycle: created with the scene (it is the game manager's `UI` entry 2); a newer controller
// disables an older one and becomes `instance`. `Inistialize` runs when play starts. The physics
// step sets the follow target (leaving it to a running CameraShake); the frame step eases the zoom.
//
// The lens size is the orthographic size, or the field of view / 5 for a perspective lens.
#pragma once

#include <vector>

#include "engine/camera/virtual_camera.h"
#include "engine/core/scene.h"

namespace engine {
class Animator;
class Camera;
}  // namespace engine
class gamemanager;
class Mainbehavier;

class Cameramain : public engine::Component {
  VEL_COMPONENT(Cameramain, engine::Component)

 public:
  engine::Ref<engine::Transform> self;
  engine::Ref<gamemanager> Gamemanager;
  engine::Ref<engine::Animator> anim;
  engine::Ref<engine::GameObject> cameraRig;
  engine::Ref<engine::Camera> mainCamera;
  engine::Ref<engine::VirtualCamera> cm;
  bool hascamerapoint = false;
  engine::Ref<engine::GameObject> player;
  engine::Ref<engine::GameObject> gameScene;
  engine::Ref<engine::GameObject> tempFollow;
  engine::Ref<engine::GameObject> tempFollow2;
  engine::Ref<engine::FramingBody> componentBase;
  static inline engine::Ref<Cameramain> instance;
  float originalcamsize = 0;
  std::vector<engine::Ref<engine::Transform>> Tlist;
  std::vector<float> Flist;
  bool lockCam = false;
  bool autoRestoreSize = true;
  bool focusPlayerOnly = false;
  engine::Ref<Mainbehavier> playercode;

  void SetSize(float size);
  // The size stack `Flist`: the request in force at index 0, the base size (found at creation) last;
  // the lens eases back to the request in force. A push puts a size in force; a pop takes the newest
  // request off and answers whether there was one: the base itself is never taken off, so entry 0 is
  // there for every reader as long as a base is. Setting the top replaces the newest request, and
  // leaves the base alone when no request is left (so a stray request cannot move the base for
  // good). `TopSize` is the size in force, 0 without a base.
  void PushSize(float size);
  bool PopSize();
  void SetTopSize(float size);
  [[nodiscard]] float TopSize() const;
  // Zooms the newest controller's lens to its base size (`Flist` entry 0) divided by `divisor`, as
  // a parry or bullet time does; it eases back by itself. Nothing without a controller.
  static void ZoomFromBase(float divisor);
  void Inistialize();
  void setPosition();
  void setTarget(engine::Transform* t);
  void removeTarget();
  [[nodiscard]] engine::Transform* GetPlayerCameraAnchor() const;
  void setposition2(engine::Vec3 v);
  void moveto(float px, float py, float limit) {}

  // The virtual camera's lens size (see above); 0 without a virtual camera.
  [[nodiscard]] float LensSize() const;
  [[nodiscard]] bool IsOrthographic() const;

  void Awake() override;
  void Update() override;
  void FixedUpdate() override;
  static void Reflect(engine::TypeBuilder<Cameramain>& t);

 private:
  void ConfineToScene();
  [[nodiscard]] bool FrontOfStackIsFree(engine::GameObject* hero) const;
  void FollowInPerspective(engine::GameObject* hero);
  void FollowInOrthographic(engine::GameObject* hero);
  void Follow(engine::Transform* t);
  void SetLensSize(float size);
};
