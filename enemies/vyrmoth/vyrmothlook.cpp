/*
 * Picks the sprite frames a Vyrmoth shows, each frame, from the state of the dragon, its body and
 * its animator. While the body takes hits, the head renderer loops one of four sets, chosen by
 * stance and by whether the head is open. Once it no longer does, the head is hidden and the
 * object's own renderer plays the death frames once.
 */
#include "enemies/vyrmoth/vyrmothlook.h"

#include <algorithm>
#include <cmath>

#include "combat/body/enemy.h"
#include "enemies/vyrmoth/vyrmoth.h"
#include "engine/anim/animator.h"
#include "engine/core/time.h"
#include "engine/render/sprite_renderer.h"

VEL_REGISTER_COMPONENT(VyrmothLook);

void VyrmothLook::Reflect(engine::TypeBuilder<VyrmothLook>& t) {
  t.Field("headRenderer", &VyrmothLook::headRenderer)
      .Field("front", &VyrmothLook::front)
      .Field("frontOpen", &VyrmothLook::frontOpen)
      .Field("profile", &VyrmothLook::profile)
      .Field("profileOpen", &VyrmothLook::profileOpen)
      .Field("openStates", &VyrmothLook::openStates)
      .Field("hiddenStates", &VyrmothLook::hiddenStates)
      .Field("frameRate", &VyrmothLook::frameRate)
      .Field("death", &VyrmothLook::death)
      .Field("deathFrameRate", &VyrmothLook::deathFrameRate);
}

void VyrmothLook::Update() {
  const Vyrmoth* dragon = GetComponent<Vyrmoth>();
  const ::Enemy* body = GetComponent<::Enemy>();
  if (!dragon || !body) return;
  const float dt = engine::Time::deltaTime();
  clock_ += dt;
  engine::SpriteRenderer* headSprite = headRenderer.Get();
  if (!body->TakesHits()) {
    // The clamp makes the count start from zero even if the stored value is negative, so the first
    // death frame is not skipped or delayed.
    fallenFor_ = std::max(0.0f, fallenFor_) + dt;
    if (headSprite) headSprite->SetEnabled(false);  // the fall frames show the whole dragon
    Show(GetComponent<engine::SpriteRenderer>(), death, fallenFor_, deathFrameRate, true);
    return;
  }
  if (engine::Animator* a = dragon->anim.Get()) a->SetBool("weak", body->isstunked);
  const bool hidden = InState(hiddenStates);
  if (headSprite && headSprite->enabled() == hidden) headSprite->SetEnabled(!hidden);
  const bool open = dragon->laserattack || InState(openStates);
  // All four sets run on the same `clock_`, so a switch between sets of equal length keeps the
  // frame index.
  const auto& frames = dragon->side ? (open ? profileOpen : profile) : (open ? frontOpen : front);
  Show(headSprite, frames, clock_, frameRate, false);
}

bool VyrmothLook::InState(const std::vector<std::string>& states) const {
  const Vyrmoth* dragon = GetComponent<Vyrmoth>();
  const engine::Animator* a = dragon ? dragon->anim.Get() : nullptr;
  // Without an animator no state matches: the head stays visible and opens only for `laserattack`.
  if (!a) return false;
  const std::string& state = a->GetCurrentStateName(0);
  return std::find(states.begin(), states.end(), state) != states.end();
}

// The frame of `frames` at `time`: looping, or (hold) stopping on the last one.
void VyrmothLook::Show(engine::SpriteRenderer* r, const std::vector<engine::AssetRef<engine::Sprite>>& frames, float time,
                       float rate, bool hold) {
  // The empty check also keeps the modulo below from dividing by zero.
  if (!r || frames.empty() || rate <= 0) return;
  const auto n = static_cast<long long>(frames.size());
  long long i = static_cast<long long>(std::floor(time * rate));
  // With 5 frames at rate 10, time 0.72 gives index 7: looping shows frame 2, holding shows frame
  // 4.
  i = hold ? std::min(i, n - 1) : i % n;
  if (const auto& s = frames[static_cast<size_t>(i)]) r->SetSprite(s);
}
