/*
 * Registers the engine's track types and implements what their clips do to a bound object. A
 * clip's JSON fills a template behaviour, and each played clip runs on its own copy. For animation
 * and camera clips, OnBehaviourPlay only clears a flag; the first ProcessFrame with a bound object
 * records the starting state, and later frames compute from that record rather than from the
 * previous frame. OnBehaviourPause receives no bound object, so each behaviour remembers the one
 * it last worked on.
 */
#include "engine/anim/timeline_tracks.h"

#include <algorithm>

#include "engine/anim/animator.h"
#include "engine/camera/virtual_camera.h"
#include "engine/core/gameobject.h"
#include "engine/render/camera.h"

namespace engine {

// The macro registers the class name as the string that content gives as "type", so renaming a
// class also changes what timelines must say.
VEL_TIMELINE_TRACK(AnimationTrack);
VEL_TIMELINE_TRACK(ActivationTrack);
VEL_TIMELINE_TRACK(CameraTrack);
VEL_TIMELINE_TRACK(SignalTrack);

namespace {

// Share of the clip played, kept within 0 to 1: 3 seconds into 4 gives 0.75. A clip without length
// counts as finished, which also avoids dividing by zero.
float Progress(const Playable& p) {
  const double d = p.GetDuration();
  return d > 0 ? static_cast<float>(std::clamp(p.GetTime() / d, 0.0, 1.0)) : 1.0f;
}

// Starts and ends with zero speed: 0.25 gives 0.15625, 0.5 gives 0.5, and 1 gives 1.
float Ease(float t) { return t * t * (3 - 2 * t); }

// Fails on the first key outside the list, so a misspelt optional key is reported instead of
// silently dropped.
void AllowOnly(const Json& j, LoadContext& ctx, const std::string& path, std::initializer_list<const char*> keys,
               const char* what) {
  for (auto it = j.begin(); it != j.end(); ++it)
    if (std::find_if(keys.begin(), keys.end(), [&](const char* k) { return it.key() == k; }) == keys.end())
      ctx.Fail(path + "." + it.key(), what);
}

// --- animation

class AnimationClipBehaviour final : public PlayableBehaviourOf<AnimationClipBehaviour> {
 public:
  std::string state;
  Vec2 move;
  void OnBehaviourPlay(Playable&, const FrameData&) override { started_ = false; }
  void ProcessFrame(Playable& p, const FrameData&, GameObject* bound) override {
    if (!bound) return;
    // Runs once per play: the starting position is taken before any movement, and the animator
    // state is requested a single time, not on each frame.
    if (!started_) {
      started_ = true;
      from_ = bound->transform()->position();
      if (auto* animator = bound->GetComponent<Animator>(); animator && !state.empty()) animator->Play(state);
    }
    bound_ = bound;
    // Always measured from the start, so no error builds up: from x 10 with a move of 3, halfway
    // is 11.5. A clip without a move doesn't touch the position, leaving other code free to set
    // it.
    if (move.x != 0 || move.y != 0) bound->transform()->SetPosition(from_ + Vec3(move * Progress(p)));
  }
  // A clip the playhead ran through ends its walk exactly; a stop halfway leaves the object there.
  void OnBehaviourPause(Playable& p, const FrameData&) override {
    GameObject* o = bound_.Get();
    // The last frame may fall short of the end. Stopping at 1.9 of 2 seconds would leave a move of
    // 3 at 2.85, so the full move is applied here.
    if (o && started_ && p.GetTime() >= p.GetDuration() && (move.x != 0 || move.y != 0))
      o->transform()->SetPosition(from_ + Vec3(move));
  }

 private:
  bool started_ = false;
  Vec3 from_;
  Ref<GameObject> bound_;
};

class AnimationClipAsset final : public PlayableAssetOf<AnimationClipBehaviour> {
 public:
  void Load(const Json& j, LoadContext& ctx, const std::string& path) override {
    AllowOnly(j, ctx, path, {"state", "move"}, "one of the animation clip keys (state, move)");
    if (j.contains("state")) FieldCodec<std::string>::Load(templateBehaviour.state, j["state"], ctx, path + ".state");
    if (j.contains("move")) FieldCodec<Vec2>::Load(templateBehaviour.move, j["move"], ctx, path + ".move");
  }
};

// --- activation

class ActivationBehaviour final : public PlayableBehaviourOf<ActivationBehaviour> {
 public:
  void ProcessFrame(Playable&, const FrameData&, GameObject* bound) override {
    if (!bound) return;
    bound_ = bound;
    if (!bound->activeSelf()) bound->SetActive(true);
  }
  // Deactivates on any pause, whether or not the clip reached its end. If no frame had a bound
  // object, nothing happens.
  void OnBehaviourPause(Playable&, const FrameData&) override {
    if (GameObject* o = bound_.Get()) o->SetActive(false);
  }

 private:
  Ref<GameObject> bound_;
};

// Keeps the default Load, so these clips accept no keys of their own.
class ActivationClipAsset final : public PlayableAssetOf<ActivationBehaviour> {};

// --- camera

// Bound to a virtual camera of the rig, the shot takes the camera from its framing body for the clip
// (the body would pull it back to its target) and gives it back at the clip's end; bound to a
// plain camera or any object, it moves that object.
class CameraShotBehaviour final : public PlayableBehaviourOf<CameraShotBehaviour> {
 public:
  Vec2 position;
  // Unset means the shot leaves the camera's size alone.
  std::optional<float> size;
  void OnBehaviourPlay(Playable&, const FrameData&) override { started_ = false; }
  void ProcessFrame(Playable& p, const FrameData&, GameObject* bound) override {
    if (!bound) return;
    if (!started_) Begin(*bound);
    const float t = Ease(Progress(p));
    // Blends from the recorded start: going from x 0 to 10, a quarter of the way through gives
    // 1.5625. Depth stays at its starting z.
    const Vec2 at = from_.xy() + (position - from_.xy()) * t;
    bound->transform()->SetPosition({at.x, at.y, from_.z});
    if (size) SetSize(*bound, fromSize_ + (*size - fromSize_) * t);
  }
  void OnBehaviourPause(Playable& p, const FrameData&) override {
    GameObject* o = bound_.Get();
    if (!o || !started_) return;
    if (FramingBody* body = heldBody_.Get()) {
      // Given back to its body: the view returns to the follow target at the lens it had.
      body->SetEnabled(true);
      if (size) SetSize(*o, fromSize_);
    } else if (p.GetTime() >= p.GetDuration()) {
      o->transform()->SetPosition({position.x, position.y, from_.z});
      if (size) SetSize(*o, *size);
    }
    // Forgotten so that a later play which finds the body already disabled doesn't enable it at
    // its end.
    heldBody_.Reset();
  }

 private:
  void Begin(GameObject& bound) {
    started_ = true;
    bound_ = &bound;
    from_ = bound.transform()->position();
    if (auto* vcam = bound.GetComponent<VirtualCamera>()) fromSize_ = vcam->lens.orthographicSize;
    else if (auto* cam = bound.GetComponent<Camera>()) fromSize_ = cam->orthographicSize;
    // Only a body that was enabled is taken over, so one switched off beforehand stays off after
    // the shot.
    if (auto* body = bound.GetComponent<FramingBody>(); body && body->enabled()) {
      body->SetEnabled(false);
      heldBody_ = body;
    }
  }
  // Looks for the components in the same order as Begin, so the size is written to the one it was
  // read from.
  static void SetSize(GameObject& o, float s) {
    if (auto* vcam = o.GetComponent<VirtualCamera>()) vcam->lens.orthographicSize = s;
    else if (auto* cam = o.GetComponent<Camera>()) cam->orthographicSize = s;
  }
  Ref<GameObject> bound_;
  Ref<FramingBody> heldBody_;
  bool started_ = false;
  Vec3 from_;
  float fromSize_ = 0;
};

class CameraClipAsset final : public PlayableAssetOf<CameraShotBehaviour> {
 public:
  // The position is required. The size goes through a local because its field is an optional,
  // filled only when the key is present.
  void Load(const Json& j, LoadContext& ctx, const std::string& path) override {
    AllowOnly(j, ctx, path, {"position", "size"}, "one of the camera clip keys (position, size)");
    if (!j.contains("position")) ctx.Fail(path + ".position", "where the camera goes, [x, y]");
    FieldCodec<Vec2>::Load(templateBehaviour.position, j["position"], ctx, path + ".position");
    if (j.contains("size")) {
      float s = 0;
      FieldCodec<float>::Load(s, j["size"], ctx, path + ".size");
      templateBehaviour.size = s;
    }
  }
};

}  // namespace

std::shared_ptr<PlayableAsset> AnimationTrack::CreateClipAsset() { return std::make_shared<AnimationClipAsset>(); }
std::shared_ptr<PlayableAsset> ActivationTrack::CreateClipAsset() { return std::make_shared<ActivationClipAsset>(); }
std::shared_ptr<PlayableAsset> CameraTrack::CreateClipAsset() { return std::make_shared<CameraClipAsset>(); }

}  // namespace engine
