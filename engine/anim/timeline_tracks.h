// The engine's own track types. Each acts on the object its track is bound to:
// - AnimationTrack: each clip plays an animator state on the bound object when the clip starts
//   ("state"), and may walk the object by "move" [dx, dy] units over the clip.
// - ActivationTrack: the bound object is active while a clip plays and inactive after it.
// - CameraTrack (default name "Camera Track"): each clip moves the bound object (a virtual camera of
//   the rig, or a camera) from where it stands when the clip starts to "position" [x, y] by the
//   clip's end, easing in and out, and with "size" also eases its orthographic size. A virtual
//   camera's framing body rests during the clip, so the shot is not pulled back to the follow target;
//   at the clip's end the body takes over again and the lens goes back to its size.
// - SignalTrack: markers only; each calls its method on the bound object (see timeline.h).
// An unbound track does nothing.
#pragma once

#include <optional>
#include <string>

#include "engine/anim/timeline.h"
#include "engine/core/object.h"

namespace engine {

class AnimationTrack final : public TrackAsset {
 public:
  std::shared_ptr<PlayableAsset> CreateClipAsset() override;
};

class ActivationTrack final : public TrackAsset {
 public:
  std::shared_ptr<PlayableAsset> CreateClipAsset() override;
};

class CameraTrack final : public TrackAsset {
 public:
  static constexpr const char* kDefaultName = "Camera Track";
  std::shared_ptr<PlayableAsset> CreateClipAsset() override;
};

class SignalTrack final : public TrackAsset {
 public:
  std::shared_ptr<PlayableAsset> CreateClipAsset() override { return nullptr; }
  [[nodiscard]] bool TakesMarkers() const override { return true; }
};

}  // namespace engine
