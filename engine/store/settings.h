// Stored settings: a small key -> int / float / string store that outlives the run.
//
// Lifecycle: loaded from "settings.json" in the data folder on first use (or by Load()); every Get
// and Set works on memory; Save() writes the whole store atomically (main also saves at shutdown
// when something changed). Writes without a Save stay in memory.
//
// Types are kept per key, as last set. GetInt of an int key returns it, of any other key the
// default; GetFloat returns a float key's value, an int key's value converted, otherwise the
// default; GetString returns a string key's value, otherwise the default.
//
// A settings file that cannot be read as a JSON object of numbers and strings is never silently
// replaced: it is renamed to "settings.json.corrupt-<n>" (the first free n from 1), the error is
// logged naming the file and the reason, whatever valid entries it held are kept, and the next
// Save writes a fresh file. Nothing else in the folder is touched. That covers a number out of
// range for its kind (1e400, 1e39 for a float, 2^31 for a whole number), nesting too deep, a file
// over 1 MiB, and anything but a regular file in its place (a named pipe is never opened for a
// blocking read).
#pragma once

#include <string>

namespace engine {

class Settings {
 public:
  static constexpr const char* kFileName = "settings.json";

  [[nodiscard]] static int GetInt(const std::string& key, int defaultValue = 0);
  [[nodiscard]] static float GetFloat(const std::string& key, float defaultValue = 0.0f);
  [[nodiscard]] static std::string GetString(const std::string& key, const std::string& defaultValue = "");
  static void SetInt(const std::string& key, int value);
  static void SetFloat(const std::string& key, float value);
  static void SetString(const std::string& key, const std::string& value);
  [[nodiscard]] static bool HasKey(const std::string& key);
  static void DeleteKey(const std::string& key);
  static void DeleteAll();

  // Loads the data folder's file now, replacing what is in memory (start-up).
  static void Load();
  // Writes the store to the data folder. On failure logs the error, keeps memory as it is and
  // returns false; lastError() says why.
  static bool Save();
  // Saves only when something changed since the last load or save (shutdown).
  static bool SaveIfChanged();
  [[nodiscard]] static bool changed();
  [[nodiscard]] static const std::string& lastError();
  // The file Save writes: DataFolder::FilePath(kFileName).
  [[nodiscard]] static std::string FilePath();

  // Tests: use `folder` as the data folder and forget everything in memory; the next access loads
  // that folder's file. Returns DataFolder::SetPath's error ("" when usable).
  static std::string ResetForTests(const std::string& folder);
};

}  // namespace engine
