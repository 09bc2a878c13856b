#include "app/options.h"

#include <charconv>
#include <cstring>

namespace vellorin {

const char* const kUsage =
    "usage: vellorin [--scene NAME] [--headless] [--frames N] [--input FILE] [--seed N]\n"
    "                [--data-dir DIR] [--screenshot FILE] [--dump-state FILE] [--log FILE]\n"
    "\n"
    "  --scene NAME       start in this scene (default: the first scene of the build order)\n"
    "  --headless         run without a window at a fixed 1/60 s clock (also when no display exists)\n"
    "  --frames N         stop after N frames (headless default: 600)\n"
    "  --input FILE       scripted input: a JSON array of frame-indexed events\n"
    "  --seed N           seed of the gameplay random generator (default 1)\n"
    "  --data-dir DIR     folder for stored settings and the save file\n"
    "  --screenshot FILE  write the last rendered frame as a PNG (needs a window)\n"
    "  --dump-state FILE  write every object and its components' fields as JSON at the end\n"
    "  --log FILE         write the game's events as JSON lines\n";

namespace {
template <class T>
bool ParseNumber(const std::string& s, T& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}
}  // namespace

std::string ParseOptions(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&](std::string& into) -> std::string {
      if (i + 1 >= argc || std::strncmp(argv[i + 1], "--", 2) == 0) return a + " needs a value";
      into = argv[++i];
      if (into.empty()) return a + " needs a non-empty value";
      return "";
    };
    std::string v, err;
    if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--scene") {
      if (!(err = value(o.scene)).empty()) return err;
    } else if (a == "--input") {
      if (!(err = value(o.input)).empty()) return err;
    } else if (a == "--data-dir") {
      if (!(err = value(o.dataDir)).empty()) return err;
    } else if (a == "--screenshot") {
      if (!(err = value(o.screenshot)).empty()) return err;
    } else if (a == "--dump-state") {
      if (!(err = value(o.dumpState)).empty()) return err;
    } else if (a == "--log") {
      if (!(err = value(o.log)).empty()) return err;
    } else if (a == "--frames") {
      if (!(err = value(v)).empty()) return err;
      int64_t n = 0;
      if (!ParseNumber(v, n) || n < 1) return "--frames takes a whole number of at least 1 (got \"" + v + "\")";
      o.frames = n;
    } else if (a == "--seed") {
      if (!(err = value(v)).empty()) return err;
      uint64_t n = 0;
      if (!ParseNumber(v, n)) return "--seed takes a whole number of 0 or more (got \"" + v + "\")";
      o.seed = n;
    } else {
      return "unknown option \"" + a + "\"";
    }
  }
  return "";
}

}  // namespace vellorin
