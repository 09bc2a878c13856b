// The persistent data folder (stored settings, the save file) and safe file writing in it.
//
// Path() is the folder set with SetPath (from --data-dir) or, when none was set, SDL's per-user
// preference folder for the game, found on first use. WriteFileAtomic never leaves a half-written
// file: it writes a temporary file beside the target (the target's name + ".tmp"), flushes it to
// disk, then renames it over the target, so a crash leaves either the old file or the new one.
// Whatever stands at the temporary name when a write begins (a file left by a crash, a named
// pipe, a folder) is cleared first, that path only.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "engine/core/json_file.h"

namespace engine {

class DataFolder {
 public:
  // The folder, without a trailing separator.
  [[nodiscard]] static const std::string& Path();
  // Uses `dir` from now on, creating it (and its parents) when missing. Returns "" on success or
  // the reason it cannot be used (not creatable, not a folder, not writable); the folder is set
  // either way, so later writes report their own errors rather than writing elsewhere.
  static std::string SetPath(const std::string& dir);
  // Back to the preference folder (tests).
  static void ClearPath();
  // Path() + "/" + name.
  [[nodiscard]] static std::string FilePath(const std::string& name);
  // The folder a file path names, "." for a bare file name.
  [[nodiscard]] static std::string FolderOf(const std::string& path);

  // Writes `bytes` to `path` atomically. On failure returns false, fills `error` (naming the file
  // and the system's reason) and leaves the old file, and no temporary file, behind.
  static bool WriteFileAtomic(const std::string& path, const std::string& bytes, std::string* error = nullptr);
  // The whole file; nullopt when it cannot be read (`error` says why; "" when it does not exist).
  // Only a regular file of at most `maxBytes` is read: a named pipe, a device or a folder in its
  // place is reported at once instead of blocking the game.
  [[nodiscard]] static std::optional<std::string> ReadFile(const std::string& path, std::string* error = nullptr,
                                                           std::size_t maxBytes = kMaxJsonFileBytes);
  // Reads and parses a JSON file in the data folder (the save file, stored settings) with the rules
  // of ReadJsonFile: never throws, never blocks, names the file in `error`.
  [[nodiscard]] static JsonDocument ReadJson(const std::string& path, std::size_t maxBytes = kMaxJsonFileBytes) {
    return ReadJsonFile(path, maxBytes);
  }
};

}  // namespace engine
