#include "engine/audio/audio_system.h"

#include "engine/core/time.h"

namespace engine {

Mixer& TheMixer() {
  static Mixer mixer;
  return mixer;
}

void AudioSystem::LateFrame() {
  if (!audio_output::IsOpen()) TheMixer().Advance(Time::unscaledDeltaTime());
}

void AudioSystem::Reset() { TheMixer().Reset(); }

AudioSystem& EnsureAudioSystem() {
  World& w = World::Get();
  if (auto* s = w.GetSystem<AudioSystem>()) return *s;
  auto sys = std::make_unique<AudioSystem>();
  AudioSystem& raw = *sys;
  w.AddSystem(std::move(sys));
  return raw;
}

// Registered before the first scene loads, so the first source of a run never adds a system while
// the World walks its systems.
VEL_STARTUP_HOOK(BeforeSceneLoad, [] { EnsureAudioSystem(); });

}  // namespace engine
