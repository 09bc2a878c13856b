/*
 * Plays sound effects and one music track through two separate sources, so that stopping the music
 * or setting the effect volume leaves the other alone. A null clip is ignored.
 */
#include "combat/audio/soundmanager.h"

#include <algorithm>

VEL_REGISTER_COMPONENT(SoundManager);

void SoundManager::Reflect(engine::TypeBuilder<SoundManager>& t) {
  t.Field("sfxSource", &SoundManager::sfxSource).Field("bgmSource", &SoundManager::bgmSource);
}

void SoundManager::Awake() {
  Instance = this;
  // A source given by scene data is kept.
  if (!sfxSource) sfxSource = gameObject()->AddComponent<engine::AudioSource>();
}

void SoundManager::PlaySFX(const std::shared_ptr<engine::AudioClip>& clip) {
  if (!clip) return;
  if (engine::AudioSource* s = sfxSource.Get()) s->PlayOneShot(clip, 1);
}

void SoundManager::PlaySFX(const std::shared_ptr<engine::AudioClip>& clip, float volume, float pitch) {
  if (!clip) return;
  if (engine::AudioSource* s = sfxSource.Get()) s->PlayOneShot(clip, volume, pitch);
}

void SoundManager::SetSFXVolume(float volume) {
  if (engine::AudioSource* s = sfxSource.Get()) s->SetVolume(std::clamp(volume, 0.0f, 1.0f));
}

void SoundManager::PlayBGM(const std::shared_ptr<engine::AudioClip>& music, bool loop) {
  // Runs before the null test, so even a call without music creates the source. The loop flag set
  // here lasts only until a track is given, which brings its own.
  if (!bgmSource) {
    auto* s = gameObject()->AddComponent<engine::AudioSource>();
    s->SetLoop(true);
    bgmSource = s;
  }
  if (!music) return;
  engine::AudioSource* s = bgmSource.Get();
  s->SetClip(music);
  s->SetLoop(loop);
  s->Play();
}

void SoundManager::StopBGM() {
  if (engine::AudioSource* s = bgmSource.Get()) s->Stop();
}
