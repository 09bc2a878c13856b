// A headless frame of the training arena "实战演练" as it ships, and with its enemies repeated
// 10× and 100× (BM_Arena), or up to a given number of enemies (BM_ArenaEnemies: 90, 300, 900 and
// 1,500), to show that the engine's cost grows linearly with the number of objects.
//
// The scaled arenas are generated from the scene file itself: every object tagged "enemy" is
// copied (children and references inside it included) into further stretches of floor to the
// right of the arena, each stretch with a copy of the arena's floor and walls (its objects on the
// "Ground" layer); the last stretch may hold only some of the enemies. The generated scene
// replaces "实战演练" in a temporary content folder that links every other content file, so
// templates, sprites and controllers are the shipped ones.
//
// Counters: us/frame (CPU time per frame), enemies, us/enemy (frame time per enemy),
// marginal_us/enemy (the extra frame time each enemy over the 1× arena's adds, from the 1× run of the
// same process), allocs/frame, ui_us/frame and ui_share (the time of the UI system's passes,
// layout and pointer routing, and its share of the frame: the HUD is unchanged frame to frame
// unless a health bar moves). Both are medians over the frames of the steady clock's times, so a
// frame in which the busy machine took the CPU away does not count.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "alloc_counter.h"
#include "engine/core/assets.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "engine/ui/ui_system.h"

namespace {

namespace fs = std::filesystem;
using engine::Json;

constexpr const char* kArena = "实战演练";
constexpr int kWarmupFrames = 120;
constexpr int kMeasuredFrames = 600;
constexpr float kFrame = 1.0f / 60.0f;
// Each copy of the enemies gets its own stretch of floor this far to the right of the last one,
// well clear of the arena's own groups.
constexpr float kStretch = 120;
constexpr float kFirstStretch = 200;

bool IsEnemy(const Json& o) { return o.value("tag", "") == "enemy"; }
bool IsFloor(const Json& o) { return o.contains("layer") && o["layer"] == "Ground"; }

// References into a copied object name paths from the scene's roots: "Sparrer/SwordArea". Only
// such paths are renamed; a bare string equal to the object's name may well be an asset's name
// (the dummy's animator controller is called "TrainingDummy" too).
void RenameReferences(Json& j, const std::string& from, const std::string& to) {
  if (j.is_string()) {
    const std::string s = j.get<std::string>();
    if (s.rfind(from + "/", 0) == 0) j = to + s.substr(from.size());
    return;
  }
  if (j.is_array() || j.is_object())
    for (auto& e : j) RenameReferences(e, from, to);
}

Json Shifted(const Json& object, float dx, const std::string& newName) {
  Json copy = object;
  const std::string name = object.value("name", "");
  if (copy.contains("components")) RenameReferences(copy["components"], name, newName);
  if (copy.contains("children")) RenameReferences(copy["children"], name, newName);
  copy["name"] = newName;
  Json pos = copy.contains("position") ? copy["position"] : Json::array({0, 0});
  pos[0] = pos[0].get<float>() + dx;
  copy["position"] = pos;
  return copy;
}

struct ScaledArena {
  Json scene;
  int enemies = 0;
};

std::vector<Json> EnemiesOf(const Json& scene) {
  std::vector<Json> out;
  for (const Json& o : scene["objects"])
    if (IsEnemy(o)) out.push_back(o);
  return out;
}

// The arena with `wanted` enemies (at least the shipped ones): copies of the enemy group, stretch by
// stretch, the last one cut short.
ScaledArena Scale(const Json& original, int wanted) {
  ScaledArena out{original, 0};
  Json& objects = out.scene["objects"];
  const std::vector<Json> enemies = EnemiesOf(original);
  std::vector<Json> floor;
  for (const Json& o : original["objects"])
    if (IsFloor(o)) floor.push_back(o);
  out.enemies = static_cast<int>(enemies.size());
  for (int k = 1; out.enemies < wanted && !enemies.empty(); ++k) {
    const float dx = kFirstStretch + kStretch * static_cast<float>(k - 1);
    const std::string suffix = " (" + std::to_string(k) + ")";
    for (const Json& o : floor) objects.push_back(Shifted(o, dx, o.value("name", "") + suffix));
    for (size_t i = 0; i < enemies.size() && out.enemies < wanted; ++i, ++out.enemies)
      objects.push_back(Shifted(enemies[i], dx, enemies[i].value("name", "") + suffix));
  }
  return out;
}

// A content folder that is the shipped one except for the arena scene.
class ContentOverlay {
 public:
  ContentOverlay(const std::string& shipped, const Json& arena) {
    char pattern[] = "/tmp/vellorin-bench-XXXXXX";
    if (!mkdtemp(pattern)) throw std::runtime_error("no temporary folder for the bench content");
    root_ = pattern;
    for (const auto& e : fs::directory_iterator(shipped))
      if (e.path().filename() != "scenes") fs::create_directory_symlink(e.path(), root_ / e.path().filename());
    fs::create_directory(root_ / "scenes");
    for (const auto& e : fs::directory_iterator(fs::path(shipped) / "scenes"))
      if (e.path().filename() != std::string(kArena) + ".json")
        fs::create_symlink(e.path(), root_ / "scenes" / e.path().filename());
    std::ofstream(root_ / "scenes" / (std::string(kArena) + ".json")) << arena.dump();
    engine::Content::SetRoot(root_.string());
  }
  ~ContentOverlay() { fs::remove_all(root_); }  // removes the links, never what they point to

 private:
  fs::path root_;
};

const std::string& ShippedContent() {
  static const std::string root = engine::Content::Root();
  return root;
}

// Two systems around the UI system, so that the time of its frame passes can be read apart: the
// one before stamps the clock, the one after adds what passed since. The passes take a microsecond
// or two, so they are timed on the steady clock, which costs nanoseconds to read; the thread's CPU
// clock is a system call that would cost as much as what it measures.
struct UiClock {
  std::chrono::steady_clock::time_point started;
  double seconds = 0;
};
UiClock& TheUiClock() {
  static UiClock c;
  return c;
}

class UiStamp final : public engine::EngineSystem {
 public:
  const char* Name() const override { return "bench-ui-stamp"; }
  void FrameBegin() override { TheUiClock().started = std::chrono::steady_clock::now(); }
  void LateFrame() override { TheUiClock().started = std::chrono::steady_clock::now(); }
};

class UiTally final : public engine::EngineSystem {
 public:
  const char* Name() const override { return "bench-ui-tally"; }
  void FrameBegin() override { Add(); }
  void LateFrame() override { Add(); }

 private:
  static void Add() {
    UiClock& c = TheUiClock();
    c.seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - c.started).count();
  }
};

// The UI system with the two clocks around it; it must not exist yet, so this runs before
// anything in the process makes it.
void EnsureTimedUISystem() {
  static const bool once = [] {
    engine::EnsureInputSystem();
    if (engine::World::Get().GetSystem<engine::UISystem>())
      throw std::runtime_error("the UI system exists already: its passes cannot be timed apart");
    engine::World::Get().AddSystem(std::make_unique<UiStamp>());
    engine::EnsureUISystem();
    engine::World::Get().AddSystem(std::make_unique<UiTally>());
    return true;
  }();
  (void)once;
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
  return v[v.size() / 2];
}

struct Measured {
  double usPerFrame = 0;
  double uiUsPerFrame = 0;
  double uiShare = 0;
  double allocsPerFrame = 0;
};

Measured RunArena(benchmark::State& state, const ScaledArena& arena) {
  const std::string shipped = ShippedContent();
  Measured m;
  {
    ContentOverlay overlay(shipped, arena.scene);
    EnsureTimedUISystem();
    engine::World::Get().Reset();
    engine::Random::InitState(1);
    engine::World::Get().LoadSceneNow(kArena);
    for (int i = 0; i < kWarmupFrames; ++i) engine::World::Get().Frame(kFrame);
    TheUiClock().seconds = 0;
    std::vector<double> uiUs, shares;
    uiUs.reserve(kMeasuredFrames);
    shares.reserve(kMeasuredFrames);
    const int64_t before = bench::AllocationCount();
    const double t0 = bench::ThreadSeconds();
    bench::MeasuredRoundBegins();
    for (auto _ : state) {
      const double uiBefore = TheUiClock().seconds;
      const auto start = std::chrono::steady_clock::now();
      engine::World::Get().Frame(kFrame);
      const double frame = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      const double ui = TheUiClock().seconds - uiBefore;
      uiUs.push_back(ui * 1e6);
      shares.push_back(frame > 0 ? ui / frame : 0);
    }
    bench::MeasuredRoundEnds();
    const double seconds = bench::ThreadSeconds() - t0;
    const double frames = static_cast<double>(state.iterations());
    m.allocsPerFrame = static_cast<double>(bench::AllocationCount() - before) / frames;
    m.usPerFrame = seconds * 1e6 / frames;
    m.uiUsPerFrame = Median(uiUs);
    m.uiShare = Median(shares);
    engine::World::Get().Reset();
  }
  engine::Content::SetRoot(shipped);
  return m;
}

const Json& ShippedArena() {
  static const Json scene = [] {
    engine::ProjectSettings::Load("project.json");
    return engine::Content::ReadJson(std::string("scenes/") + kArena + ".json");
  }();
  return scene;
}

// Frame times by enemy count, for the marginal cost of the enemies beyond the shipped arena's.
std::map<int, double>& FrameTimes() {
  static std::map<int, double> t;
  return t;
}

void Report(benchmark::State& state, const ScaledArena& arena, const Measured& m) {
  const int shipped = static_cast<int>(EnemiesOf(ShippedArena()).size());
  FrameTimes()[arena.enemies] = m.usPerFrame;
  state.counters["us/frame"] = m.usPerFrame;
  state.counters["enemies"] = arena.enemies;
  state.counters["us/enemy"] = m.usPerFrame / arena.enemies;
  if (arena.enemies > shipped && FrameTimes().count(shipped))
    state.counters["marginal_us/enemy"] = (m.usPerFrame - FrameTimes()[shipped]) / (arena.enemies - shipped);
  state.counters["allocs/frame"] = m.allocsPerFrame;
  state.counters["ui_us/frame"] = m.uiUsPerFrame;
  state.counters["ui_share"] = m.uiShare;
}

void BM_Arena(benchmark::State& state) {
  const int times = static_cast<int>(state.range(0));
  const int perCopy = static_cast<int>(EnemiesOf(ShippedArena()).size());
  const ScaledArena arena = Scale(ShippedArena(), perCopy * times);
  Report(state, arena, RunArena(state, arena));
}
BENCHMARK(BM_Arena)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond)->Iterations(kMeasuredFrames);

void BM_ArenaEnemies(benchmark::State& state) {
  const ScaledArena arena = Scale(ShippedArena(), static_cast<int>(state.range(0)));
  Report(state, arena, RunArena(state, arena));
}
BENCHMARK(BM_ArenaEnemies)
    ->Arg(90)
    ->Arg(300)
    ->Arg(900)
    ->Arg(1500)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(kMeasuredFrames / 2);

}  // namespace
