// vellorin: boots the engine, loads the first scene and runs the frame loop, windowed or headless.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <limits>
#include <map>

#include "app/options.h"
#include "app/snapshot.h"
#include "engine/agent/agent_platform.h"
#include "engine/core/application.h"
#include "engine/core/assets.h"
#include "engine/core/json_file.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/input/input_script.h"
#include "engine/input/input_system.h"
#include "engine/platform/backend.h"
#include "engine/render/pipeline/render_pipeline.h"
#include "engine/store/data_folder.h"
#include "engine/store/settings.h"
#include "engine/ui/ui_system.h"
#include "heroes/team/heroteamselection.h"

namespace {

constexpr int kUsageError = 2;
constexpr int64_t kDefaultHeadlessFrames = 600;

int Fail(const std::string& message) {
  std::cerr << "vellorin: " << message << "\n";
  return kUsageError;
}

bool HasDisplay() {
  const char* x = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (w && *w);
}

// The window's size: 1280x720, or VELLORIN_WINDOW_SIZE="WxH" (160 to 7680 by 120 to 4320), so a
// screenshot can be taken at another size. A value that does not read as such is warned about and
// left out.
engine::platform::BackendOptions WindowOptions() {
  engine::platform::BackendOptions options;
  const char* size = std::getenv("VELLORIN_WINDOW_SIZE");
  if (!size || !*size) return options;
  int w = 0, h = 0;
  char rest = 0;
  if (std::sscanf(size, "%dx%d%c", &w, &h, &rest) == 2 && w >= 160 && w <= 7680 && h >= 120 && h <= 4320) {
    options.width = w;
    options.height = h;
  } else {
    std::cerr << "vellorin: VELLORIN_WINDOW_SIZE \"" << size << "\" is not WIDTHxHEIGHT; the window stays 1280x720\n";
  }
  return options;
}

std::string FirstScene() {
  const std::string first = engine::SceneManager::GetSceneNameByBuildIndex(0);
  return first.empty() ? "EngineDemo" : first;
}

// A short account of a headless run, so a player without a display sees what happened. The
// counts cover every event of the run; the list shows the last few.
void PrintSummary(const std::string& scene, int64_t frames) {
  const auto& counts = engine::GameEvents::Counts();
  std::cout << "vellorin: ran " << frames << " frames of \"" << scene << "\" (" << engine::Time::time()
            << " s of game time)\n";
  for (const auto& [name, n] : counts) std::cout << "  " << name << ": " << n << "\n";
  const auto& recent = engine::GameEvents::Recent();
  const size_t from = recent.size() > 12 ? recent.size() - 12 : 0;
  if (!recent.empty()) std::cout << "  last events:\n";
  // An event may quote what a trainer or a file sent: it is written whatever bytes it holds.
  for (size_t i = from; i < recent.size(); ++i) std::cout << "    " << engine::DumpJson(recent[i]) << "\n";
}

// Ends a run that cannot go on: the event log written so far is kept, the window closed.
int Abandon(engine::platform::Backend& backend, const std::string& message) {
  (void)engine::GameEvents::Close();
  backend.Shutdown();
  return Fail(message);
}

}  // namespace

// Makes content/renderpipeline.json the current pipeline and switches on the named features: ""
// or what was wrong (a feature the pipeline does not list). Throws ContentError for a broken file.
static std::string StartRenderPipeline(const std::vector<std::string>& features) {
  auto pipeline = engine::RenderPipeline::Load();
  if (!pipeline) return features.empty() ? "" : "--render-feature: content has no renderpipeline.json";
  for (const std::string& name : features) {
    bool found = false;
    for (const auto& r : pipeline->renderers)
      if (auto f = r->FindFeature(name)) {
        f->SetActive(true);
        found = true;
      }
    if (!found) return "--render-feature: the render pipeline has no feature \"" + name + "\"";
  }
  engine::RenderPipeline::SetCurrent(std::move(pipeline));
  return "";
}

int main(int argc, char** argv) {
  vellorin::Options opt;
  if (std::string err = vellorin::ParseOptions(argc, argv, opt); !err.empty())
    return Fail(err + "\n" + vellorin::kUsage);
  if (opt.help) {
    std::cout << vellorin::kUsage;
    return 0;
  }
  if (!opt.headless && !HasDisplay()) {
    opt.headless = true;
    opt.headlessForced = true;
    std::cout << "vellorin: no display found, running headless\n";
  }
  // Outputs are checked now, so a long run cannot end without them.
  if (std::string err = vellorin::CheckOutputPaths(opt); !err.empty()) return Fail(err);
  if (!opt.screenshot.empty() && opt.headless)
    return Fail("--screenshot needs a window: the headless run draws nothing");
  if (std::string err = vellorin::Snapshots::Configure(); !err.empty()) return Fail(err);

  engine::Content::SetExecutablePath(argv[0]);
  try {
    engine::Content::Root();
    engine::ProjectSettings::Load("project.json");
    engine::SceneManager::CheckBuildOrder();
    if (std::string err = StartRenderPipeline(opt.renderFeatures); !err.empty()) return Fail(err);
  } catch (const std::exception& e) {
    return Fail(e.what());
  }
  engine::Random::InitState(opt.seed);

  if (!opt.dataDir.empty()) {
    if (std::string err = engine::DataFolder::SetPath(opt.dataDir); !err.empty())
      return Fail("--data-dir: " + err);
  }
  engine::Settings::Load();

  if (!opt.log.empty() && !engine::GameEvents::Open(opt.log)) return Fail("--log: " + engine::GameEvents::writeError());

  engine::EnsureInputSystem();
  engine::EnsureUISystem();
  if (!opt.input.empty()) {
    try {
      engine::Input::PlayScript(engine::InputScript::Load(opt.input));
    } catch (const std::exception& e) {
      return Fail(std::string("--input: ") + e.what());
    }
  }

  if (!opt.team.empty()) {
    std::string err;
    try {
      err = HeroTeamSelection::Commit(opt.team);
    } catch (const std::exception& e) {
      err = e.what();
    }
    if (!err.empty()) return Fail("--team: " + err);
  }

  const std::string scene = opt.scene.empty() ? FirstScene() : opt.scene;
  if (!engine::SceneManager::SceneExists(scene))
    return Fail(vellorin::UnknownSceneMessage(scene, engine::SceneManager::SceneNames()));

  // A training instance listens before its scene loads, so the scene's agents know they train.
  if (opt.agentPort) {
    engine::agent::TrainerOptions trainer;
    trainer.host = opt.agentHost;
    trainer.port = *opt.agentPort;
    trainer.timeoutSeconds = opt.agentTimeout;
    trainer.allowedPeers = opt.agentAllow;
    if (std::string err = engine::agent::AgentPlatform::Listen(trainer); !err.empty()) return Fail("--agent-port: " + err);
    std::cout << "vellorin: agent trainer port " << engine::agent::AgentPlatform::Port() << " on " << opt.agentHost
              << std::endl;
    if (opt.agentHost.rfind("127.", 0) != 0 && opt.agentAllow.empty())
      engine::Log::Warning("vellorin: listening on " + opt.agentHost +
                           ", but only trainers on this machine are taken: --agent-allow names other machines");
  }

  std::unique_ptr<engine::platform::Backend> backend =
      opt.headless ? engine::platform::MakeHeadlessBackend() : engine::platform::MakeWindowBackend();
  if (std::string err = backend->Init(WindowOptions()); !err.empty()) return Fail("cannot start: " + err);

  try {
    engine::World::Get().LoadSceneNow(scene);
  } catch (const std::exception& e) {
    backend->Shutdown();
    return Fail(e.what());
  }

  // A headless training instance runs until its trainer closes it, and only while a trainer plays:
  // before the first episode and after its trainer is lost it waits without running, and it ends
  // once a lost trainer has not come back within --agent-timeout. With --frames it runs its frames
  // instead, whether a trainer plays or not.
  const bool headlessLimit = opt.headless && !opt.agentPort;
  const bool waitsForTrainer = opt.headless && opt.agentPort && !opt.frames;
  const int64_t frames =
      opt.frames.value_or(headlessLimit ? kDefaultHeadlessFrames : std::numeric_limits<int64_t>::max());
  int64_t ran = 0;
  // Content is also read during the run (a template or clip first used late): a broken file
  // found then ends the run like one found at the start, with its message and status 2.
  try {
    while (ran < frames) {
      if (waitsForTrainer && !engine::agent::AgentPlatform::TrainerPlaying() &&
          engine::agent::AgentPlatform::WaitForTrainer() != engine::agent::TrainerWait::Playing)
        break;
      backend->PollEvents();
      if (backend->QuitRequested() || engine::agent::AgentPlatform::QuitRequested()) break;
      engine::World::Get().Frame(backend->FrameDelta() * static_cast<float>(opt.timeScale));
      backend->Present();
      if (std::string err = vellorin::Snapshots::TakeIfAsked(*backend); !err.empty())
        return Abandon(*backend, "VELLORIN_SNAPSHOT_DIR: " + err);
      ++ran;
      if (engine::Application::QuitRequested()) break;
    }
  } catch (const engine::ContentError& e) {
    return Abandon(*backend, "at frame " + std::to_string(ran) + ": " + e.what());
  } catch (const nlohmann::json::exception& e) {
    return Abandon(*backend, "at frame " + std::to_string(ran) + ": content could not be read: " + e.what());
  }

  int status = 0;
  if (!opt.screenshot.empty()) {
    if (std::string err = backend->SaveScreenshot(opt.screenshot); !err.empty()) {
      std::cerr << "vellorin: --screenshot: " << err << "\n";
      status = kUsageError;
    }
  }
  if (!opt.dumpState.empty()) {
    std::string err;
    if (!vellorin::WriteStateDump(opt.dumpState, &err)) {
      std::cerr << "vellorin: --dump-state: " << err << "\n";
      status = kUsageError;
    }
  }
  engine::Settings::SaveIfChanged();
  if (opt.headless) PrintSummary(engine::World::Get().activeScene()->name(), ran);
  if (!engine::GameEvents::Close()) {
    std::cerr << "vellorin: --log: " << engine::GameEvents::writeError() << "; the event log is incomplete\n";
    status = kUsageError;
  }
  engine::World::Get().Reset();
  engine::agent::AgentPlatform::Shutdown();
  engine::RenderPipeline::SetCurrent(nullptr);  // its materials go while the context lives
  backend->Shutdown();
  return status;
}
