// What the pixelation techniques cost in a fight frame: the training arena "实战演练" as it ships
// (its hero, its enemies, the HUD), with the 200 projectiles of projectile_mix.h flying over the
// floor, drawn in the game's window at 1280×720 by the render pipeline of content/renderpipeline.json.
// The argument picks what is switched on:
//   0 nothing (the plain frame),
//   1 the texture pixelator on the main camera (the pause menu's "pixelation" switch),
//   2 the full-screen pixelate pass (BlurRendererFeature),
//   3 the in-pipeline entity pixelation (EntityPixelationRendererFeature).
// It needs a display; under Xvfb with software GL:
//   LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1280x720x24" build/release/vellorin_bench
//       --benchmark_filter='BM_PixelationFrame'
// Without one every case is skipped: headless runs draw nothing, so there is nothing to weigh.
//
// Counters: us/frame and p90_us/frame (the median and the 90th percentile of the frames'
// steady-clock times, the frame's work and the buffer swap), allocs/frame, textures (render
// textures in the temporary pool at the end: a pass that made one a frame would show here).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "alloc_counter.h"
#include "bench_support.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "engine/platform/backend.h"
#include "engine/render/pipeline/render_pipeline.h"
#include "engine/render/render_texture.h"
#include "engine/store/data_folder.h"
#include "engine/ui/ui_system.h"
#include "game/flow/gamemanager.h"
#include "projectile_mix.h"
#include "visuals/pixelator/entityrendertexturepixelator.h"

namespace {

using engine::Vec3;
using namespace bench::projectiles;

constexpr const char* kArena = "实战演练";
constexpr int kStartFrames = 120;
constexpr int kWarmupFrames = 12;
constexpr int kMeasuredFrames = 48;
constexpr float kFrame = 1.0f / 60.0f;

Vec3 OverTheFloor(int i) {
  return {-12 + static_cast<float>((i * 37) % 100) * 0.24f, -0.2f + static_cast<float>((i * 53) % 24) * 0.15f, 0};
}

void Skip(benchmark::State& state, const std::string& why) {
  state.SkipWithError(why.c_str());
  for (auto _ : state) {
  }
}

void BM_PixelationFrame(benchmark::State& state) {
  const int mode = static_cast<int>(state.range(0));
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) return Skip(state, "no display: run under Xvfb (see the file's head)");
  std::unique_ptr<engine::platform::Backend> backend = engine::platform::MakeWindowBackend();
  if (std::string err = backend->Init({}); !err.empty()) return Skip(state, "no window: " + err);

  bench::ScratchFolder data("pixelation");
  engine::ProjectSettings::Load("project.json");
  (void)engine::DataFolder::SetPath(data.path());
  engine::EnsureInputSystem();
  engine::EnsureUISystem();
  engine::World::Get().Reset();
  engine::Random::InitState(1);
  auto pipeline = engine::RenderPipeline::Load();
  if (!pipeline) return Skip(state, "content has no renderpipeline.json");
  const char* feature = mode == 2 ? "BlurRendererFeature" : mode == 3 ? "EntityPixelationRendererFeature" : nullptr;
  if (feature) {
    auto f = pipeline->renderer(0)->FindFeature(feature);
    if (!f) return Skip(state, std::string("the pipeline has no ") + feature);
    f->SetActive(true);
  }
  engine::RenderPipeline::SetCurrent(pipeline);
  engine::World::Get().LoadSceneNow(kArena);
  const auto frame = [&backend] {
    backend->PollEvents();
    engine::World::Get().Frame(kFrame);
    backend->Present();
  };
  for (int i = 0; i < kStartFrames; ++i) frame();
  if (mode == 1) EntityRenderTexturePixelator::SetPixelationEnabled(true);

  engine::GameObject* hero = gamemanager::instance ? gamemanager::instance->player.Get() : nullptr;
  std::vector<engine::GameObject*> enemies;
  for (const auto& root : engine::World::Get().activeScene()->roots())
    if (root->CompareTag("enemy") && root->activeInHierarchy()) enemies.push_back(root.get());
  if (!hero || enemies.empty()) {
    engine::World::Get().Reset();
    engine::RenderPipeline::SetCurrent(nullptr);
    backend->Shutdown();
    return Skip(state, "the arena has no hero or no enemies after its start");
  }
  (void)Fire(hero, enemies, OverTheFloor);
  for (int i = 0; i < kWarmupFrames; ++i) frame();

  std::vector<double> us;
  us.reserve(kMeasuredFrames);
  const int64_t before = bench::AllocationCount();
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    frame();
    us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
  }
  const int64_t allocs = bench::AllocationCount() - before;
  state.counters["us/frame"] = bench::Percentile(us, 0.5);
  state.counters["p90_us/frame"] = bench::Percentile(us, 0.9);
  state.counters["allocs/frame"] = static_cast<double>(allocs) / static_cast<double>(state.iterations());
  state.counters["textures"] = engine::RenderTexture::temporaryCount();
  if (mode == 1) EntityRenderTexturePixelator::SetPixelationEnabled(false);
  engine::World::Get().Reset();
  engine::RenderPipeline::SetCurrent(nullptr);
  backend->Shutdown();
}
BENCHMARK(BM_PixelationFrame)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond)->Iterations(kMeasuredFrames);

}  // namespace
