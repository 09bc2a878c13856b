// Snapshots of a running game on demand, for a driver outside it (tests/runs/journey.sh): with the
// environment variable VELLORIN_SNAPSHOT_DIR naming a folder, every SIGUSR1 the process receives
// makes the game write, after the frame it is drawing, DIR/snapshot-N.png (the frame, as
// --screenshot writes it; windowed runs only) and DIR/snapshot-N.json (the state, in the format of
// --dump-state), N counting 1, 2, ... in the order they are taken, and log a `snapshot` event
// naming both. The JSON is written last and atomically: a driver that sees it finds both files whole.
// Signals that come faster than frames are taken as one. Without the variable SIGUSR1 keeps its
// default meaning and nothing changes.
#pragma once

#include <string>

namespace engine::platform {
class Backend;
}

namespace vellorin {

class Snapshots {
 public:
  // Reads VELLORIN_SNAPSHOT_DIR and, when it is set, installs the signal handler. "" when unset or
  // usable; else why the folder cannot take snapshots (missing, not a folder, not writable).
  static std::string Configure();
  [[nodiscard]] static bool Enabled();
  // What the signal does: the next TakeIfAsked writes a snapshot.
  static void Ask();
  // After a frame is presented: writes the snapshot asked for, if any. "" or what failed.
  static std::string TakeIfAsked(engine::platform::Backend& backend);
  // Back to unset (tests).
  static void Reset();
};

// Writes World's state dump as --dump-state does. False, with `error` filled, when it cannot.
bool WriteStateDump(const std::string& path, std::string* error);

}  // namespace vellorin
