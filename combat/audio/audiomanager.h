// The music service of a scene and the owner of the stored master volume. It holds the scene's
// music list and plays an entry of it on its own audio source; when it is created it applies the
// stored "Settings.MasterVolume" (1 when absent, clamped to 0..1 as read) to the listener, and the
// pause menu's volume slider changes the volume through SetMasterVolume.
//
// Lifecycle: the first active manager becomes `instance`; a later one destroys its own object,
// but applies the stored volume first all the same. An entry is played as a one-shot over
// whatever the source already plays (a looping scene theme on the same source keeps playing).
#pragma once

#include <string>
#include <vector>

#include "combat/audio/audio.h"
#include "engine/audio/audio_source.h"
#include "engine/core/scene.h"

class AudioManager : public engine::Component {
  VEL_COMPONENT(AudioManager, engine::Component)

 public:
  static inline engine::Ref<AudioManager> instance;
  static constexpr const char* MasterVolumePrefsKey = "Settings.MasterVolume";

  std::vector<Audio> sounds;

  void PlayMusic(int i);
  static void SetMasterVolume(float value, bool save);

  void Awake() override;
  static void Reflect(engine::TypeBuilder<AudioManager>& t);

 private:
  [[nodiscard]] engine::AudioSource* Source();
};
