// The sound-effect service: one-shot effects at the effect source's settings or at a given volume
// and pitch, and one music track on a looping source of its own. Hero kits and bosses reach it
// through `Instance`; the newest service simply replaces the reference (and an older one may be
// left pointing at a destroyed service: callers test it).
//
// A one-shot at a given pitch plays at that pitch as its own voice, and the effect source's pitch
// stays as it was: setting the source's pitch around a one-shot, as the first version of this
// service did, would have undone the pitch before the sound was heard.
//
// Lifecycle: Awake makes it the instance and, without an effect source from scene data, adds one
// to its object. The music source is added, looping, the first time music is asked for.
#pragma once

#include <memory>

#include "engine/audio/audio_source.h"
#include "engine/core/scene.h"

class SoundManager : public engine::Component {
  VEL_COMPONENT(SoundManager, engine::Component)

 public:
  static inline engine::Ref<SoundManager> Instance;

  engine::Ref<engine::AudioSource> sfxSource;
  engine::Ref<engine::AudioSource> bgmSource;

  void PlaySFX(const std::shared_ptr<engine::AudioClip>& clip);
  void PlaySFX(const std::shared_ptr<engine::AudioClip>& clip, float volume, float pitch);
  void SetSFXVolume(float volume);
  void PlayBGM(const std::shared_ptr<engine::AudioClip>& music, bool loop);
  void StopBGM();

  void Awake() override;
  static void Reflect(engine::TypeBuilder<SoundManager>& t);
};
