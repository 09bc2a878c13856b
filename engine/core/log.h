// The developer log (levels, log-once) and the game's event log: one JSON object per line with at
// least "frame" and "event", for checks made from outside the game.
#pragma once

#include <concepts>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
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

// One value of an event field: a flag, a number or a text, written as the JSON library writes the
// same value. A text is referred to, not copied: a field lives only as long as the Emit call it is
// written in, which is what lets a steady frame log its hits without allocating.
class EventValue {
 public:
  enum class Kind { Flag, Signed, Unsigned, Float, Text };
  EventValue(bool b) : kind_(Kind::Flag), flag_(b) {}  // NOLINT: implicit, as a field reads
  EventValue(const char* s) : kind_(Kind::Text), text_(s ? s : "") {}  // NOLINT (not the bool one)
  EventValue(std::string_view s) : kind_(Kind::Text), text_(s) {}  // NOLINT
  EventValue(const std::string& s) : kind_(Kind::Text), text_(s) {}  // NOLINT
  template <std::signed_integral T>
  EventValue(T v) : kind_(Kind::Signed), signed_(v) {}  // NOLINT
  template <std::unsigned_integral T>
    requires(!std::same_as<T, bool>)
  EventValue(T v) : kind_(Kind::Unsigned), unsigned_(v) {}  // NOLINT
  template <std::floating_point T>
  EventValue(T v) : kind_(Kind::Float), float_(static_cast<double>(v)) {}  // NOLINT

  [[nodiscard]] Kind kind() const { return kind_; }
  [[nodiscard]] bool flag() const { return flag_; }
  [[nodiscard]] int64_t signedValue() const { return signed_; }
  [[nodiscard]] uint64_t unsignedValue() const { return unsigned_; }
  [[nodiscard]] double floatValue() const { return float_; }
  [[nodiscard]] std::string_view text() const { return text_; }

 private:
  Kind kind_;
  bool flag_ = false;
  int64_t signed_ = 0;
  uint64_t unsigned_ = 0;
  double float_ = 0;
  std::string_view text_;
};

struct EventField {
  std::string_view key;
  EventValue value;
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
  // Writes {"frame": N, "event": name, ...fields} (keys in order, a field named "frame" or "event"
  // taking that key's place, the first of two fields of one name kept), flushed at once. Also kept
  // in memory: the latest events (at most a few thousand) and a count of every event by name.
  // Allocates nothing once its buffers have grown to the longest line and the busiest stretch.
  static void Emit(std::string_view event, std::initializer_list<EventField> fields = {});
  // The same for fields built as JSON (nested values, a trainer's message); allocates.
  static void Emit(std::string_view event, const nlohmann::json& fields);
  // The kept events as JSON, oldest first (parsed back from the lines they were written as).
  [[nodiscard]] static const std::vector<nlohmann::json>& Recent();
  // How many events of each name were emitted since the start (or the last ClearRecent), none lost.
  [[nodiscard]] static const std::map<std::string, int64_t, std::less<>>& Counts();
  // Forgets the recent events and the counts (tests).
  static void ClearRecent();
};

}  // namespace engine
