// The scene's screen filters: one filter in force at a time, the first of a name winning, unknown
// names warned about and ignored, the first manager the only one; and (with a display) a filter's
// colour adjustments changing what a post-processing camera shows.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/core/log.h"
#include "engine/render/postfx/volume.h"
#include "tests/engine/render_fixture.h"
#include "visuals/filters/filtermanager.h"

using namespace engine;
using namespace rendertest;
namespace fs = std::filesystem;

namespace {

// A content folder with the filters' profiles; the scene holds a manager with three filters.
template <class Base>
class FilterFixture : public Base {
 protected:
  void SetUp() override {
    Base::SetUp();
    if (this->IsSkipped()) return;
    root = fs::temp_directory_path() / ("vellorin-filters-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    fs::create_directories(root / "volumes");
    // The post-processing the filters switch draws with the game's own shaders.
    fs::copy(fs::path(kSourceContent) / "shaders", root / "shaders", fs::copy_options::recursive);
    // The profiles are cached for the run: each test gets names of its own.
    prefix = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    Write("Grey", R"({"components": [{"type": "ColorAdjustments", "saturation": -100}]})");
    Write("Glow", R"({"components": [{"type": "Bloom", "intensity": 2}, {"type": "Vignette", "intensity": 0.4}]})");
    Write("Frame", R"({"components": [{"type": "Vignette", "intensity": 1}]})");
    Content::SetRoot(root.string());
    FilterManager::Instance = nullptr;
  }
  void TearDown() override {
    if (!root.empty()) {
      Content::SetRoot(kSourceContent);
      fs::remove_all(root);
    }
    FilterManager::Instance = nullptr;
    Base::TearDown();
  }
  void Write(const std::string& name, const std::string& json) {
    std::ofstream(root / "volumes" / (prefix + name + ".json"), std::ios::binary) << json;
  }
  FilterManager::FilterData Filter(const std::string& name, const std::string& profile, std::vector<Image*> images = {}) {
    FilterManager::FilterData f;
    f.filterName = name;
    f.profile = prefix + profile;
    for (Image* i : images) f.enableUIImages.emplace_back(i);
    return f;
  }
  Image* AddImage(const std::string& name) { return this->scene->CreateObject(name)->template AddComponent<Image>(); }
  // A manager made inactive, filled, then activated: its creation hook runs with its lists set.
  FilterManager* AddManager(std::vector<FilterManager::FilterData> filters, std::vector<Image*> effects) {
    GameObject* o = this->scene->CreateObject("FilterManager");
    o->SetActive(false);
    auto* m = o->template AddComponent<FilterManager>();
    m->filters = std::move(filters);
    for (Image* i : effects) m->allUIEffects.push_back({i->gameObject()->name(), Ref<Image>(i)});
    o->SetActive(true);
    return m;
  }
  fs::path root;
  std::string prefix;
};

using FilterManagerTest = FilterFixture<SceneTest>;

TEST_F(FilterManagerTest, OneFilterInForceTheFirstOfANameWinning) {
  Image* rain = AddImage("rain");
  Image* frame = AddImage("frame");
  FilterManager* m = AddManager({Filter("Grey", "Grey", {rain}), Filter("Glow", "Glow"), Filter("Grey", "Frame", {frame})}, {rain, frame});
  EXPECT_EQ(FilterManager::Instance.Get(), m);
  const auto& f = m->filters;
  auto on = [&](VolumeComponent* c) { return c && c->active; };
  // At its start no filter is in force and every filter image is hidden.
  EXPECT_FALSE(on(f[0].colorAdjustments()));
  EXPECT_FALSE(on(f[1].bloom()));
  EXPECT_FALSE(on(f[1].vignette()));
  EXPECT_FALSE(rain->gameObject()->activeSelf());
  EXPECT_FALSE(frame->gameObject()->activeSelf());

  m->ApplyFilter("Grey");
  EXPECT_TRUE(on(f[0].colorAdjustments())) << "the first filter of the name";
  EXPECT_FALSE(on(f[2].vignette())) << "not the later one";
  EXPECT_TRUE(rain->gameObject()->activeSelf());
  EXPECT_FALSE(frame->gameObject()->activeSelf());

  m->ApplyFilter("Glow");
  EXPECT_FALSE(on(f[0].colorAdjustments()));
  EXPECT_TRUE(on(f[1].bloom()));
  EXPECT_TRUE(on(f[1].vignette()));
  EXPECT_FALSE(rain->gameObject()->activeSelf()) << "the previous filter's image goes";
  EXPECT_EQ(f[1].colorAdjustments(), nullptr) << "this filter holds no colour adjustments";

  // A filter without bloom leaves bloom off although the previous one had it on.
  m->filters.push_back(Filter("Frame", "Frame"));
  m->filterDict.emplace("Frame", m->filters.size() - 1);
  m->ApplyFilter("Frame");
  EXPECT_FALSE(on(f[1].bloom()));
  EXPECT_TRUE(on(m->filters.back().vignette()));

  // An unknown name warns and leaves the filter in force.
  {
    Log::Capture log;
    m->ApplyFilter("Sepia");
    EXPECT_TRUE(log.Contains("Filter not found : Sepia")) << log.text;
  }
  EXPECT_TRUE(on(m->filters.back().vignette()));

  m->ClearFilter();
  for (const auto& filter : m->filters)
    for (VolumeComponent* c : {static_cast<VolumeComponent*>(filter.colorAdjustments()), static_cast<VolumeComponent*>(filter.bloom()),
                               static_cast<VolumeComponent*>(filter.vignette())})
      EXPECT_FALSE(on(c));
  EXPECT_FALSE(rain->gameObject()->activeSelf());
}

TEST_F(FilterManagerTest, TheFirstManagerIsTheServiceUntilItIsDestroyed) {
  FilterManager* first = AddManager({Filter("Grey", "Grey")}, {});
  FilterManager* second = AddManager({}, {});
  GameObject* secondObject = second->gameObject();
  const Ref<GameObject> secondRef(secondObject);
  World::Get().RunFrames(1);
  EXPECT_EQ(FilterManager::Instance.Get(), first);
  EXPECT_EQ(secondRef.Get(), nullptr) << "a second manager destroys its own object";

  // A destroyed manager counts as absent: the next one takes its place.
  Destroy(first->gameObject());
  World::Get().RunFrames(1);
  EXPECT_EQ(FilterManager::Instance.Get(), nullptr);
  FilterManager* next = AddManager({}, {});
  EXPECT_EQ(FilterManager::Instance.Get(), next);
}

// ------------------------------------------------------------------ pixels (needs a display)

using FilterGlTest = FilterFixture<GlTest>;

TEST_F(FilterGlTest, AFilterChangesTheColoursItsOverridesName) {
  Camera* cam = AddCamera("cam", {0, 0, -10}, 45.0f / 16);
  cam->SetTargetTexture(RenderTexture::Create(160, 90, 24, RenderTextureFormat::RGBA8, "target"));
  cam->backgroundColor = {0, 0, 1, 1};
  cam->renderPostProcessing = true;
  FilterManager* m = AddManager({Filter("Grey", "Grey")}, {});
  auto* volume = scene->CreateObject("volume")->AddComponent<Volume>();
  volume->profileName = prefix + "Grey";  // the same shared profile the filter switches

  ASSERT_TRUE(cam->Render());
  EXPECT_TRUE(Near(Graphics::ReadPixel(cam->targetTexture(), 80, 45), {0, 0, 1, 1})) << "no filter in force";
  m->ApplyFilter("Grey");
  ASSERT_TRUE(cam->Render());
  const Color grey = Graphics::ReadPixel(cam->targetTexture(), 80, 45);
  EXPECT_NEAR(grey.r, 0.0722f, 0.02f) << "blue's brightness, in grey: " << Str(grey);
  EXPECT_NEAR(grey.r, grey.b, 0.02f);
  m->ClearFilter();
  ASSERT_TRUE(cam->Render());
  EXPECT_TRUE(Near(Graphics::ReadPixel(cam->targetTexture(), 80, 45), {0, 0, 1, 1}));
}

}  // namespace
