/*
 * Plays entries of the scene's music list on one audio source and keeps the listener's volume in
 * step with the stored setting, which is read on Awake and written by SetMasterVolume.
 */
#include "combat/audio/audiomanager.h"

#include <algorithm>
#include <cmath>

#include "engine/store/settings.h"

VEL_REGISTER_COMPONENT(AudioManager);

namespace {
float StoredVolume() {
  const float v = engine::Settings::GetFloat(AudioManager::MasterVolumePrefsKey, 1);
  // Clamping alone would let a NaN through, so a non-finite value counts as full volume.
  return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 1.0f;
}
}  // namespace

void AudioManager::Reflect(engine::TypeBuilder<AudioManager>& t) {
  t.Field("sounds", &AudioManager::sounds);
  t.Method("PlayMusic", &AudioManager::PlayMusic);
}

void AudioManager::Awake() {
  AudioManager* current = instance.Get();
  if (gameObject()->activeInHierarchy() && !current) {
    instance = this;
  } else if (current && current != this) {
    engine::Destroy(gameObject());
  }
  engine::AudioListener::SetVolume(StoredVolume());
}

engine::AudioSource* AudioManager::Source() {
  if (auto* s = GetComponent<engine::AudioSource>()) return s;
  return gameObject()->AddComponent<engine::AudioSource>();
}

void AudioManager::PlayMusic(int i) {
  if (i < 0 || i >= static_cast<int>(sounds.size())) return;
  const Audio& a = sounds[static_cast<size_t>(i)];
  engine::AudioSource* s = Source();
  // The entry's volume and pitch go onto the source before the one-shot, whose own volume factor
  // is therefore 1.
  s->SetClip(a.clip.Shared(), a.clip.Name());
  s->SetVolume(a.volume);
  s->SetPitch(a.pitch);
  s->PlayOneShot(a.clip.Shared(), 1, a.name);
}

void AudioManager::SetMasterVolume(float value, bool save) {
  const float v = std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : 1.0f;
  engine::AudioListener::SetVolume(v);
  engine::Settings::SetFloat(MasterVolumePrefsKey, v);
  // Without save the new value is only set, so a run of changes can share one Save.
  if (save) engine::Settings::Save();
}
