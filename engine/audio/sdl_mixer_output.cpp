// The sound device: SDL2_mixer opens the output and hands us its stream through the music hook,
// which our mixer fills; SDL's audio thread calls it, the mixer's lock keeps it apart from the game.
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <vector>

#include "engine/audio/audio_system.h"

namespace engine::audio_output {

namespace {

constexpr int kRate = 48000;
constexpr int kChunkFrames = 1024;

struct Device {
  bool open = false;
  bool subsystemStarted = false;
  std::vector<float> mix;
};

Device& State() {
  static Device d;
  return d;
}

void Fill(void*, Uint8* stream, int len) {
  Device& d = State();
  const int frames = len / static_cast<int>(2 * sizeof(Sint16));
  if (static_cast<int>(d.mix.size()) < 2 * frames) d.mix.resize(static_cast<size_t>(2 * frames));
  TheMixer().Render(d.mix.data(), frames, kRate);
  auto* out = reinterpret_cast<Sint16*>(stream);
  for (int i = 0; i < 2 * frames; ++i) out[i] = static_cast<Sint16>(std::clamp(d.mix[static_cast<size_t>(i)], -1.0f, 1.0f) * 32767.0f);
}

}  // namespace

std::string Open() {
  Device& d = State();
  if (d.open) return {};
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return std::string("SDL audio does not start: ") + SDL_GetError();
  d.subsystemStarted = true;
  // No changes allowed: SDL converts to whatever the device really takes, so the mixer always
  // renders 48 kHz stereo.
  if (Mix_OpenAudioDevice(kRate, AUDIO_S16SYS, 2, kChunkFrames, nullptr, 0) != 0) {
    std::string err = std::string("no sound device: ") + Mix_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    d.subsystemStarted = false;
    return err;
  }
  int rate = 0, channels = 0;
  Uint16 format = 0;
  if (!Mix_QuerySpec(&rate, &format, &channels) || rate != kRate || format != AUDIO_S16SYS || channels != 2) {
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    d.subsystemStarted = false;
    return "the sound device does not take 48 kHz 16-bit stereo";
  }
  d.mix.assign(2 * kChunkFrames * 2, 0.0f);  // filled outside the callback, so it rarely grows there
  d.open = true;
  Mix_HookMusic(Fill, nullptr);
  return {};
}

void Close() {
  Device& d = State();
  if (!d.open) return;
  Mix_HookMusic(nullptr, nullptr);
  Mix_CloseAudio();
  if (d.subsystemStarted) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  d.subsystemStarted = false;
  d.open = false;
}

bool IsOpen() { return State().open; }

}  // namespace engine::audio_output
