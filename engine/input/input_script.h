// Scripted input for headless runs: the --input file, a JSON array of frame-indexed events.
//
//   [{"frame": 10, "down": 100}, {"frame": 40, "up": 100}, {"frame": 50, "wheel": 1},
//    {"frame": 60, "mouse": [400, 300]}, {"frame": 70, "touch": 1, "phase": "began", "at": [100, 500]},
//    {"frame": 80, "platform": "mobile"}, {"frame": 90, "focus": false}]
//
// "frame" N is the run's N-th frame counting from 0 (Time::frameCount() during that frame); the
// event is applied at the start of that frame. Each entry has exactly one action:
//   "down" / "up"  a key code (the stored number, or a key name such as "Left Shift")
//   "wheel"        a number (vertical scroll) or [x, y]
//   "mouse"        [x, y] in reference pixels, y down
//   "touch"        a finger id with "phase" (began, moved, stationary, ended, canceled) and "at"
//                  [x, y] (optional for ended and canceled)
//   "platform"     "desktop", "mobile" or "console"
//   "focus"        true or false
// An entry may carry a "comment" string. Entries with the same frame apply in file order.
//
// Lifecycle: loaded once by main, handed to Input::PlayScript, consumed frame by frame.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/reflect.h"
#include "engine/input/input.h"

namespace engine {

class InputScript {
 public:
  struct Entry {
    int64_t frame = 0;
    InputEvent event;
  };

  // The largest script Load reads (a day of events every frame fits many times over).
  static constexpr size_t kMaxFileBytes = size_t{16} << 20;

  // Reads and parses `path`, entry by entry. Throws ContentError naming the file, the entry
  // ("[3].down") and what was expected; a missing, unparsable or too large file (or anything but a
  // regular file) is a ContentError too. Numbers must fit: frames 0 to 2^63-1, key codes and
  // finger ids as ints, positions and wheel turns as floats.
  static InputScript Load(const std::string& path);
  // Parses an already-read document; `file` names it in errors.
  static InputScript Parse(const Json& doc, const std::string& file);

  // Entries sorted by frame, file order kept within a frame.
  [[nodiscard]] const std::vector<Entry>& entries() const { return entries_; }

 private:
  std::vector<Entry> entries_;
};

}  // namespace engine
