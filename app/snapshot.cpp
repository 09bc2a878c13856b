/*
 * Writes numbered snapshots of the running game when a signal or a call asks for one. The signal
 * handler only raises a flag; the frame loop calls TakeIfAsked, which does the file work outside
 * the handler. Configure must have stored a folder first, as an empty one means the feature is
 * off.
 */
#include "app/snapshot.h"

#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>

#include "engine/core/json_file.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/backend.h"
#include "engine/store/data_folder.h"

namespace vellorin {
namespace {

// volatile sig_atomic_t is the type a signal handler may portably write while the main code reads
// it.
volatile std::sig_atomic_t asked = 0;
std::string folder;
int taken = 0;

void OnSignal(int) { asked = 1; }

}  // namespace

std::string Snapshots::Configure() {
  const char* dir = std::getenv("VELLORIN_SNAPSHOT_DIR");
  if (!dir || !*dir) return "";
  const std::string quoted = "VELLORIN_SNAPSHOT_DIR=\"" + std::string(dir) + "\"";
  struct stat st {};
  if (::stat(dir, &st) != 0) return quoted + ": there is no such folder";
  if (!S_ISDIR(st.st_mode)) return quoted + " is not a folder";
  if (::access(dir, W_OK) != 0) return quoted + " is not writable";
  folder = dir;
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  // SA_RESTART lets many interrupted system calls resume instead of failing with EINTR.
  action.sa_flags = SA_RESTART;
  ::sigaction(SIGUSR1, &action, nullptr);
  return "";
}

bool Snapshots::Enabled() { return !folder.empty(); }

void Snapshots::Ask() { asked = 1; }

std::string Snapshots::TakeIfAsked(engine::platform::Backend& backend) {
  if (!asked || folder.empty()) return "";
  // Cleared before the writing starts, so a signal that arrives meanwhile leads to another
  // snapshot on the next call.
  asked = 0;
  const std::string base = folder + "/snapshot-" + std::to_string(++taken);
  nlohmann::json fields = {{"file", base + ".json"}};
  if (!backend.headless()) {
    if (std::string err = backend.SaveScreenshot(base + ".png"); !err.empty()) return err;
    fields["screenshot"] = base + ".png";
  }
  std::string err;
  if (!WriteStateDump(base + ".json", &err)) return err;
  engine::GameEvents::Emit("snapshot", std::move(fields));
  return "";
}

void Snapshots::Reset() {
  // The default action of SIGUSR1 ends the process, so it is restored only if Configure had
  // replaced it.
  if (!folder.empty()) std::signal(SIGUSR1, SIG_DFL);
  folder.clear();
  taken = 0;
  asked = 0;
}

bool WriteStateDump(const std::string& path, std::string* error) {
  const std::string text = engine::DumpJson(engine::World::Get().DumpState(), 2) + "\n";
  return engine::DataFolder::WriteFileAtomic(path, text, error);
}

}  // namespace vellorin
