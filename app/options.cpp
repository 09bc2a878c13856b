/*
 * Turns the command line into an Options struct and checks that the output files it names can be
 * written. ParseOptions walks the arguments once, left to right, and stops at the first problem.
 * CheckOutputPaths reads the filled struct, so it has to run after parsing, and hands each path
 * that was given to CheckOutputPath. Problems travel back as text for the caller to print, with an
 * empty string meaning success.
 */
#include "app/options.h"

#include <arpa/inet.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>

#include "engine/core/utf8.h"
#include "engine/store/data_folder.h"

namespace vellorin {

// The extern declaration in options.h gives this constant external linkage; without it a
// namespace-scope const would be private to its source file. The defaults quoted here are plain
// text: they repeat the initial values in Options and the 600 frames in main.cpp, so a change
// there needs one here.
const char* const kUsage =
    "usage: vellorin [--scene NAME] [--headless] [--frames N] [--input FILE] [--seed N]\n"
    "                [--data-dir DIR] [--screenshot FILE] [--dump-state FILE] [--log FILE]\n"
    "                [--team HERO,HERO,...] [--render-feature NAME,...]\n"
    "                [--agent-port N] [--agent-host ADDRESS] [--agent-allow ADDRESS,...]\n"
    "                [--agent-timeout SECONDS] [--time-scale X]\n"
    "\n"
    "  --scene NAME       start in this scene (default: the first scene of the build order)\n"
    "  --headless         run without a window at a fixed 1/60 s clock (also when no display exists)\n"
    "  --frames N         stop after N frames (headless default: 600)\n"
    "  --input FILE       scripted input: a JSON array of frame-indexed events\n"
    "  --seed N           seed of the gameplay random generator (default 1)\n"
    "  --data-dir DIR     folder for stored settings and the save file\n"
    "  --screenshot FILE  write the last rendered frame as a PNG (needs a window)\n"
    "  --dump-state FILE  write every object and its components' fields as JSON at the end\n"
    "  --log FILE         write the game's events as JSON lines\n"
    "  --render-feature NAMES  switch on these renderer features of content/renderpipeline.json\n"
    "                     (comma-separated; BlurRendererFeature: the whole screen at 320x180)\n"
    "  --team HEROES      play these hero templates as the team, in slot order (1 to 7, comma-separated)\n"
    "  --agent-port N     a training instance: listen for an external trainer on port N (0: any free\n"
    "                     port, printed at start); headless, it runs only while a trainer plays and\n"
    "                     ends when the trainer closes it, or when a lost trainer has not come back\n"
    "                     within --agent-timeout (with --frames it runs its frames instead)\n"
    "  --agent-host ADDRESS  the address to listen on (default 127.0.0.1, this machine only)\n"
    "  --agent-allow ADDRESS,...  IPv4 addresses of other machines a trainer may connect from (by\n"
    "                     default only this machine's)\n"
    "  --agent-timeout SECONDS  how long the game waits for the trainer's action, and for a lost\n"
    "                     trainer to come back (default 60)\n"
    "  --time-scale X     game time runs X times faster than the frame clock (0.1 to 8, default 1)\n";

namespace {
template <class T>
bool ParseNumber(const std::string& s, T& out) {
  // from_chars skips no spaces and takes no leading plus sign, and it stops at the first character
  // that does not fit.
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  // Both halves are needed: "12x" converts to 12 without an error but leaves p before the end,
  // while a number too large for T reports an error code.
  return ec == std::errc() && p == s.data() + s.size();
}
// "a,,b" is {"a", "", "b"}: what an empty entry means is the option's to say.
std::vector<std::string> SplitCommas(const std::string& v) {
  std::vector<std::string> out;
  size_t start = 0;
  while (true) {
    const size_t comma = v.find(',', start);
    // A trailing comma leaves start equal to the size, which substr accepts and answers with "",
    // so "a," gives {"a", ""}. The result therefore has at least one entry, even for an empty
    // input.
    out.push_back(v.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) return out;
    start = comma + 1;
  }
}
}  // namespace

// Fields are written as their options are met, so after an error `o` is partly filled and should
// not be used. A repeated option replaces its earlier value, except --render-feature, which adds
// to the list.
std::string ParseOptions(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Takes the argument after the option and moves i onto it, so the loop does not read the value
    // as an option. In "--scene --headless" the scene is reported as missing its value instead of
    // being named "--headless". A single dash passes, which lets "--frames -5" reach the range
    // message below.
    auto value = [&](std::string& into) -> std::string {
      if (i + 1 >= argc || std::strncmp(argv[i + 1], "--", 2) == 0) return a + " needs a value";
      into = argv[++i];
      // An empty string in Options stands for an option that was not given, so an explicit empty
      // value has to be an error.
      if (into.empty()) return a + " needs a non-empty value";
      return "";
    };
    std::string v, err;
    if (a == "--help" || a == "-h") {
      // Parsing goes on after this, so a bad option later on the line is still reported and the
      // caller sees the error first.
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
    } else if (a == "--team") {
      if (!(err = value(v)).empty()) return err;
      // Empty entries are kept here, unlike in --render-feature, and left to whoever reads the
      // team.
      o.team = SplitCommas(v);
    } else if (a == "--render-feature") {
      if (!(err = value(v)).empty()) return err;
      for (std::string& name : SplitCommas(v)) {
        if (name.empty()) return "--render-feature takes feature names separated by commas";
        o.renderFeatures.push_back(std::move(name));
      }
    } else if (a == "--frames") {
      if (!(err = value(v)).empty()) return err;
      int64_t n = 0;
      if (!ParseNumber(v, n) || n < 1) return "--frames takes a whole number of at least 1 (got \"" + v + "\")";
      o.frames = n;
    } else if (a == "--agent-port") {
      if (!(err = value(v)).empty()) return err;
      int n = 0;
      // 0 is a valid port request, which is why agentPort is an optional: having no value is what
      // means no training instance.
      if (!ParseNumber(v, n) || n < 0 || n > 65535)
        return "--agent-port takes a port number from 0 to 65535 (got \"" + v + "\")";
      o.agentPort = n;
    } else if (a == "--agent-host") {
      if (!(err = value(o.agentHost)).empty()) return err;
    } else if (a == "--agent-allow") {
      if (!(err = value(v)).empty()) return err;
      // Cleared first, so a second --agent-allow replaces the first list.
      o.agentAllow.clear();
      for (size_t start = 0;;) {
        const size_t comma = v.find(',', start);
        const std::string address = v.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        in_addr parsed{};
        if (::inet_pton(AF_INET, address.c_str(), &parsed) != 1)
          return "--agent-allow takes IPv4 addresses separated by commas (\"" + address + "\" is not one)";
        o.agentAllow.push_back(address);
        if (comma == std::string::npos) break;
        start = comma + 1;
      }
    } else if (a == "--agent-timeout") {
      if (!(err = value(v)).empty()) return err;
      double t = 0;
      // Written as a negated range because from_chars also reads "nan": each comparison with NaN
      // is false, so the negation refuses it, where "t <= 0 || t > 3600" would let it through.
      if (!ParseNumber(v, t) || !(t > 0 && t <= 3600))
        return "--agent-timeout takes seconds above 0, at most 3600 (got \"" + v + "\")";
      o.agentTimeout = t;
    } else if (a == "--time-scale") {
      if (!(err = value(v)).empty()) return err;
      double x = 0;
      if (!ParseNumber(v, x) || !(x >= 0.1 && x <= 8)) return "--time-scale takes a number from 0.1 to 8 (got \"" + v + "\")";
      o.timeScale = x;
    } else if (a == "--seed") {
      if (!(err = value(v)).empty()) return err;
      uint64_t n = 0;
      // For an unsigned type from_chars knows no minus sign, so "-1" fails here instead of
      // wrapping to a huge seed.
      if (!ParseNumber(v, n)) return "--seed takes a whole number of 0 or more (got \"" + v + "\")";
      o.seed = n;
    } else {
      return "unknown option \"" + a + "\"";
    }
  }
  return "";
}

// Looks at the path itself first, then at its folder. An existing regular file goes through the
// folder checks as well, so it is refused when its folder is not writable.
std::string CheckOutputPath(const std::string& option, const std::string& path) {
  const std::string quoted = "\"" + path + "\"";
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return option + ": " + quoted + " is a folder, not a file";
    if (!S_ISREG(st.st_mode) && option != "--log")
      return option + ": " + quoted + " is not a regular file (a device, a pipe or a socket)";
    if (::access(path.c_str(), W_OK) != 0)
      return option + ": " + quoted + " cannot be written: " + std::strerror(errno);
    // Returns before the folder checks, since writing to an existing device or pipe creates
    // nothing in its folder.
    if (!S_ISREG(st.st_mode)) return "";  // the log's device or pipe: opening it is the test
  } else if (errno != ENOENT && errno != ENOTDIR) {
    // ENOENT and ENOTDIR fall through on purpose: the file may simply not exist yet, and if a part
    // of the path is at fault the folder checks below can name it. Other errors, such as a denied
    // search, end here.
    return option + ": " + quoted + " cannot be used: " + std::strerror(errno);
  }
  const std::string folder = engine::DataFolder::FolderOf(path);
  const std::string quotedFolder = "\"" + folder + "\"";
  if (::stat(folder.c_str(), &st) != 0) {
    if (errno == ENOENT) return option + ": the folder " + quotedFolder + " of " + quoted + " does not exist";
    return option + ": the folder " + quotedFolder + " of " + quoted + " cannot be used: " + std::strerror(errno);
  }
  if (!S_ISDIR(st.st_mode)) return option + ": " + quotedFolder + " in " + quoted + " is not a folder";
  if (::access(folder.c_str(), W_OK) != 0)
    return option + ": the folder " + quotedFolder + " of " + quoted + " is not writable: " + std::strerror(errno);
  return "";
}

std::string UnknownSceneMessage(const std::string& name, const std::vector<std::string>& scenes) {
  std::string message = "there is no scene named \"" + name + "\"";
  if (scenes.empty()) return message + ", and the content folder has no scenes";
  // Points into `scenes`, which stays unchanged throughout. The empty list has already returned,
  // so front() is valid.
  const std::string* nearest = &scenes.front();
  size_t best = engine::utf8::EditDistance(name, *nearest);
  for (const std::string& s : scenes)
    if (const size_t d = engine::utf8::EditDistance(name, s); d < best) {
      best = d;
      nearest = &s;
    }
  message += "; the nearest is \"" + *nearest + "\". The scenes: ";
  // Comparing addresses, not names, finds the first entry, so the separator is right even if a
  // name occurs twice.
  for (const std::string& s : scenes) message += (&s == &scenes.front() ? "" : ", ") + s;
  return message;
}

std::string CheckOutputPaths(const Options& o) {
  const std::pair<const char*, const std::string*> outputs[] = {
      {"--screenshot", &o.screenshot}, {"--dump-state", &o.dumpState}, {"--log", &o.log}};
  // An empty path means the option was not given, so there is nothing to check.
  for (const auto& [option, path] : outputs)
    if (!path->empty())
      if (std::string err = CheckOutputPath(option, *path); !err.empty()) return err;
  return "";
}

}  // namespace vellorin
