// The "anim" engine system: in the frame's animation phase it first moves every enabled
// PlayableDirector (timelines, whose animation tracks ask animators for states), then advances
// every enabled Animator on an active object, each in creation order. Animators register themselves when enabled and leave when
// disabled or destroyed, so a frame never scans the world. The system is added to the World the first
// time an Animator wakes (EnsureAnimSystem).
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/world.h"

namespace engine {

class Animator;
class PlayableDirector;

class AnimSystem final : public EngineSystem {
 public:
  [[nodiscard]] const char* Name() const override { return "anim"; }
  void Animate() override;
  // A new run: forget every animator and every loaded clip and controller.
  void Reset() override;

  void Register(Animator* a);
  void Unregister(Animator* a);
  [[nodiscard]] size_t registeredCount() const { return entries_.size(); }
  void Register(PlayableDirector* d);
  void Unregister(PlayableDirector* d);

 private:
  struct Entry {
    int64_t id;  // creation order
    Ref<Animator> animator;
  };
  struct DirectorEntry {
    int64_t id;
    Ref<PlayableDirector> director;
  };
  std::vector<Entry> entries_;
  std::vector<Ref<Animator>> scratch_;  // this frame's list: callbacks may register or leave
  std::vector<DirectorEntry> directors_;
  std::vector<Ref<PlayableDirector>> directorScratch_;
};

// The World's AnimSystem, added on first use.
AnimSystem& EnsureAnimSystem();

}  // namespace engine
