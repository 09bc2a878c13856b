// Audio's place in the frame ("audio"): at the end of each frame, when no sound device is open,
// the mixer's voices move on by the frame's real (unscaled) time, exactly as a device would play
// them; with a device open its callback does that. Reset stops every voice.
//
// The device is opened by the window backend (SDL2_mixer, whose output our mixer fills) and closed
// before it shuts down; headless runs never open one, so they stay silent and deterministic.
#pragma once

#include <string>

#include "engine/audio/mixer.h"
#include "engine/core/world.h"

namespace engine {

class AudioSystem final : public EngineSystem {
 public:
  [[nodiscard]] const char* Name() const override { return "audio"; }
  void LateFrame() override;
  void SceneUnloading(Scene*) override {}
  void Reset() override;
};

// Registers the audio system once and returns it.
AudioSystem& EnsureAudioSystem();

// The run's mixer (one for the whole run).
Mixer& TheMixer();

namespace audio_output {
// Opens the sound device through SDL2_mixer; "" on success, else why not (the run stays silent).
std::string Open();
void Close();
[[nodiscard]] bool IsOpen();
}  // namespace audio_output

}  // namespace engine
