// One sound record: a name by which bodies look the sound up, its clip, volume, pitch and kind.
// Bodies keep lists of them for their attack, ability and hit sounds, the game manager hands its
// shared list to every body, and the music manager keeps the scene's music as a list of them.
// Every value comes from scene data.
#pragma once

#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/reflect.h"

struct Audio {
  enum class Type { heavyattack = 0, ability = 1, attack = 2, skill = 3, hited = 4, sword = 5 };

  std::string name;
  engine::AssetRef<engine::AudioClip> clip;  // content/sounds/<name>.wav
  float volume = 0;
  float pitch = 0;
  engine::Ref<engine::AudioSource> source;  // kept for content; nothing plays through it
  Type type = Type::heavyattack;

  bool operator==(const Audio&) const = default;
  static void Reflect(engine::RecordBuilder<Audio>& b);
};

VEL_ENUM(Audio::Type, {"heavyattack", 0}, {"ability", 1}, {"attack", 2}, {"skill", 3}, {"hited", 4},
         {"sword", 5});

// Defined after the enumeration's names so that content may write the kind by name.
inline void Audio::Reflect(engine::RecordBuilder<Audio>& b) {
  b.Field("name", &Audio::name)
      .Field("clip", &Audio::clip)
      .Field("volume", &Audio::volume)
      .Field("pitch", &Audio::pitch)
      .Field("source", &Audio::source)
      .Field("type", &Audio::type);
}
