// The sound-effect service: one-shot effects at the source's settings or at a given volume and
// pitch, and one music track. Hero kits and bosses reach it through `Instance`; the newest service
// simply replaces the reference.
//
// Lifecycle: Awake makes it the instance. The audio module is not there yet, so the service keeps
// its source settings and the current track but plays silently; every request still follows its
// rules (a missing clip plays nothing, a one-shot leaves the source's pitch as it found it).
#pragma once

#include <string>

#include "engine/core/scene.h"

class SoundManager : public engine::Component {
  VEL_COMPONENT(SoundManager, engine::Component)

 public:
  // An audio source's settings, standing in for the source until the audio module exists.
  struct Source {
    std::string clip;
    float volume = 1;
    float pitch = 1;
    bool loop = false;
    bool playing = false;
    static void Reflect(engine::RecordBuilder<Source>& b);
  };

  static inline engine::Ref<SoundManager> Instance;

  Source sfxSource;
  Source bgmSource;
  bool hasBgmSource = false;
  int oneShotsPlayed = 0;  // one-shots asked of the effect source in this scene

  void PlaySFX(const std::string& clip);
  void PlaySFX(const std::string& clip, float volume, float pitch);
  void SetSFXVolume(float volume);
  void PlayBGM(const std::string& music, bool loop);
  void StopBGM();

  void Awake() override;
  static void Reflect(engine::TypeBuilder<SoundManager>& t);
};
