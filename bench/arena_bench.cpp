// A headless frame of the training arena "实战演练" as it ships, and with its enemies repeated
// 10× and 100×, to show that the engine's cost grows linearly with the number of objects.
//
// The scaled arenas are generated from the scene file itself: every object tagged "enemy" is
// copied (children and references inside it included) into further stretches of floor to the
// right of the arena, each stretch with a copy of the arena's floor and walls (its objects on the
// "Ground" layer). The generated scene replaces "实战演练" in a temporary content folder that links
// every other content file, so templates, sprites and controllers are the shipped ones.
//
// Counters: us/frame (CPU time per frame), enemies, us/enemy (frame time per enemy),
// marginal_us/enemy (the extra frame time each enemy over the 1× arena's adds, from the 1× run of the
// same process), allocs/frame.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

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

ScaledArena Scale(const Json& original, int times) {
  ScaledArena out{original, 0};
  Json& objects = out.scene["objects"];
  std::vector<Json> enemies, floor;
  for (const Json& o : original["objects"]) {
    if (IsEnemy(o)) enemies.push_back(o);
    if (IsFloor(o)) floor.push_back(o);
  }
  for (int k = 1; k < times; ++k) {
    const float dx = kFirstStretch + kStretch * static_cast<float>(k - 1);
    const std::string suffix = " (" + std::to_string(k) + ")";
    for (const Json& o : floor) objects.push_back(Shifted(o, dx, o.value("name", "") + suffix));
    for (const Json& o : enemies) objects.push_back(Shifted(o, dx, o.value("name", "") + suffix));
  }
  out.enemies = static_cast<int>(enemies.size()) * times;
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

std::map<int, double>& FrameTimes() {
  static std::map<int, double> t;
  return t;
}

void BM_Arena(benchmark::State& state) {
  const int times = static_cast<int>(state.range(0));
  const std::string shipped = ShippedContent();
  engine::ProjectSettings::Load("project.json");
  const ScaledArena arena = Scale(engine::Content::ReadJson(std::string("scenes/") + kArena + ".json"), times);
  double seconds = 0;
  int64_t allocs = 0;
  {
    ContentOverlay overlay(shipped, arena.scene);
    engine::EnsureInputSystem();
    engine::EnsureUISystem();
    engine::World::Get().Reset();
    engine::Random::InitState(1);
    engine::World::Get().LoadSceneNow(kArena);
    for (int i = 0; i < kWarmupFrames; ++i) engine::World::Get().Frame(kFrame);
    const int64_t before = bench::AllocationCount();
    const double t0 = bench::ThreadSeconds();
    for (auto _ : state) engine::World::Get().Frame(kFrame);
    seconds = bench::ThreadSeconds() - t0;
    allocs = bench::AllocationCount() - before;
    engine::World::Get().Reset();
  }
  engine::Content::SetRoot(shipped);
  const double frames = static_cast<double>(state.iterations());
  const double us = seconds * 1e6 / frames;
  FrameTimes()[times] = us;
  state.counters["us/frame"] = us;
  state.counters["enemies"] = arena.enemies;
  state.counters["us/enemy"] = us / arena.enemies;
  if (times > 1 && FrameTimes().count(1)) {
    const int perCopy = arena.enemies / times;
    state.counters["marginal_us/enemy"] = (us - FrameTimes()[1]) / (perCopy * (times - 1));
  }
  state.counters["allocs/frame"] = static_cast<double>(allocs) / frames;
}
BENCHMARK(BM_Arena)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond)->Iterations(kMeasuredFrames);

}  // namespace
