// The developer log (levels, log-once) and the game's event log: one JSON object per line with at
// least "frame" and "event", for checks made from outside the game.
#pragma once

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3 };

class Log {
 public:
  static void Write(LogLevel level, const std::string& message);
  static void Debug(const std::string& m) { Write(LogLevel::Debug, m); }
  static void Info(const std::string& m) { Write(LogLevel::Info, m); }
  static void Warning(const std::string& m) { Write(LogLevel::Warning, m); }
  static void Error(const std::string& m) { Write(LogLevel::Error, m); }
  // Writes the message the first time `key` is seen in this run only.
  static void Once(LogLevel level, const std::string& key, const std::string& message);
  static void SetMinimumLevel(LogLevel l);

  // Tests read what was logged.
  struct Capture {
    Capture();
    ~Capture();
    [[nodiscard]] bool Contains(const std::string& text) const;
    std::string text;
  };
  static void ResetOnce();
};

class GameEvents {
 public:
  // Starts writing events to `path` (truncates it). Returns false when the file cannot be opened;
  // writeError() says why.
  static bool Open(const std::string& path);
  // Stops writing. Returns false when any write since Open failed (a full disk): the log is
  // incomplete, and writeError() says what failed.
  static bool Close();
  [[nodiscard]] static bool IsOpen();
  // The first write error since Open ("" when none). After one, nothing more is written.
  [[nodiscard]] static const std::string& writeError();
  // Writes {"frame": N, "event": name, ...fields}, flushed at once. Also kept in memory: the
  // latest events (at most a few thousand) and a count of every event by name.
  static void Emit(const std::string& event, nlohmann::json fields = nlohmann::json::object());
  [[nodiscard]] static const std::vector<nlohmann::json>& Recent();
  // How many events of each name were emitted since the start (or the last ClearRecent), none lost.
  [[nodiscard]] static const std::map<std::string, int64_t>& Counts();
  // Forgets the recent events and the counts (tests).
  static void ClearRecent();
};

}  // namespace engine
