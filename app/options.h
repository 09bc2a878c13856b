// The command line of the vellorin executable.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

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
  bool help = false;
};

// Parses argv. Returns an error text for a bad option or value ("" on success).
std::string ParseOptions(int argc, char** argv, Options& out);
extern const char* const kUsage;

}  // namespace vellorin
