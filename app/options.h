// The command line of the vellorin executable.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vellorin {

struct Options {
  std::string scene;        // empty: the first scene of the build order
  bool headless = false;
  bool headlessForced = false;  // no display was found, so the run is headless
  std::optional<int64_t> frames;
  std::string input;
  uint64_t seed = 1;
  std::string dataDir;
  std::string screenshot;
  std::string dumpState;
  std::string log;
  std::vector<std::string> team;  // hero templates to play, in slot order (empty: the scene's own)
  // Renderer features of the render pipeline to switch on (content lists some switched off).
  std::vector<std::string> renderFeatures;
  // A training instance: the game listens for an external trainer on this port (0: any free
  // port, printed at start), at `agentHost`, and waits at most `agentTimeout` seconds for an action
  // (and, headless, as long for a lost trainer to come back).
  std::optional<int> agentPort;
  std::string agentHost = "127.0.0.1";
  // Other machines' addresses a trainer may connect from (this machine's are always allowed).
  std::vector<std::string> agentAllow;
  double agentTimeout = 60;
  // Game time runs this many times faster than the frame clock (each frame covers more of it).
  double timeScale = 1;
  bool help = false;
};

// Parses argv. Returns an error text for a bad option or value ("" on success).
std::string ParseOptions(int argc, char** argv, Options& out);

// What keeps `path` from being written as the output of `option` ("" when nothing does), checked
// before the first frame so a long run does not end without its output: its folder must exist,
// be a folder and be writable, and the path must not be a folder. Anything but a regular file in
// its place is refused too, except for the event log, which may go to a device or a pipe
// (/dev/stdout).
std::string CheckOutputPath(const std::string& option, const std::string& path);
// Every output option of `o`, in command-line order; the first problem, or "".
std::string CheckOutputPaths(const Options& o);
// What a --scene that names no scene is told: the scene nearest to `name` by edit distance (the
// first of equals) and every scene there is, so a typo is one look away from its fix.
std::string UnknownSceneMessage(const std::string& name, const std::vector<std::string>& scenes);
extern const char* const kUsage;

}  // namespace vellorin
