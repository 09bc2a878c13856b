// The render pipeline around the camera pass: shader passes picked by blits, renderer features and
// their passes at the injection points, overlay cameras in a base camera's stack, the pool of
// temporary render textures, and post-processing volumes blended by weight and priority into
// colour adjustments, bloom and vignette (pixels with a display).
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/core/assets.h"
#include "engine/render/material.h"
#include "engine/render/pipeline/render_pipeline.h"
#include "engine/render/postfx/overrides.h"
#include "engine/render/postfx/volume.h"
#include "tests/engine/render_fixture.h"

using namespace engine;
using namespace rendertest;
namespace fs = std::filesystem;

namespace {

// The vertex stage of the shaders built in these tests. It hands the UV on as v_uv, the input name
// the fragment sources below declare, so a rename here has to be made in them too.
const char* kVertex = R"(#version 330 core
in vec3 vel_Position;
in vec2 vel_UV;
uniform mat4 vel_MatrixVP;
out vec2 v_uv;
void main() { v_uv = vel_UV; gl_Position = vel_MatrixVP * vec4(vel_Position, 1.0); }
)";

// Pass "Red" writes red, "Green" green scaled by a property only that pass reads.
const char* kTwoPasses = R"(#version 330 core
in vec2 v_uv;
uniform sampler2D _MainTex;
out vec4 fragColor;
#pass Red
void main() { fragColor = vec4(1.0, 0.0, 0.0, 1.0); }
#pass Green
uniform float _Level; // = 1
void main() { fragColor = vec4(0.0, _Level, 0.0, 1.0); }
)";

// Turns the colour it reads into its complement.
const char* kInvert = R"(#version 330 core
in vec2 v_uv;
uniform sampler2D _MainTex;
out vec4 fragColor;
void main() { vec4 c = texture(_MainTex, v_uv); fragColor = vec4(1.0 - c.rgb, c.a); }
)";

// The two sources cover both shapes: without a marker the whole source is one pass with an empty
// name, and with two markers there are two passes numbered in the order they are written. The name
// lookup is checked just for passes that have a name.
TEST(ShaderPasses, MarkersSplitTheSourceSharingWhatComesFirst) {
  struct Case {
    const char* source;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {"#version 330 core\nout vec4 c;\nvoid main() { c = vec4(1.0); }\n", {""}},
      {kTwoPasses, {"Red", "Green"}},
  };
  for (const Case& c : cases) {
    Shader s("test", kVertex, c.source);
    ASSERT_EQ(s.passCount(), int(c.names.size()));
    for (int i = 0; i < s.passCount(); ++i) {
      EXPECT_EQ(s.passName(i), c.names[size_t(i)]);
      if (!c.names[size_t(i)].empty()) {
        EXPECT_EQ(s.FindPass(c.names[size_t(i)]), i);
      }
    }
    // The shader object is its own pass 0, which is why fragmentSource() on the shader further
    // down gives the source of Red. An index outside 0 to passCount() - 1 gives null on either
    // side.
    EXPECT_EQ(s.pass(0), &s);
    EXPECT_EQ(s.pass(s.passCount()), nullptr);
    EXPECT_EQ(s.pass(-1), nullptr);
  }
  Shader s("two", kVertex, kTwoPasses);
  EXPECT_EQ(s.FindPass("Blue"), -1);
  const std::string red = s.fragmentSource(), green = s.pass(1)->fragmentSource();
  // Each pass is recognised by text the other lacks: the constant red for the first, the _Level
  // property for the second. Checking both the presence and the absence shows that neither body
  // leaks into the other.
  EXPECT_NE(red.find("vec4(1.0, 0.0, 0.0"), std::string::npos);
  EXPECT_EQ(red.find("_Level"), std::string::npos);
  EXPECT_NE(green.find("_Level"), std::string::npos);
  EXPECT_EQ(green.find("vec4(1.0, 0.0, 0.0"), std::string::npos);
  for (const std::string& src : {red, green}) {
    EXPECT_EQ(src.find("#pass"), std::string::npos) << "markers are not GLSL";
    // rfind with position 0 can match only at the very start, so this is a "starts with" test.
    // GLSL wants #version ahead of everything else, so a pass with anything put before it would
    // not compile.
    EXPECT_EQ(src.rfind("#version 330 core", 0), 0u) << "the shared lines lead every pass";
    EXPECT_NE(src.find("uniform sampler2D _MainTex;"), std::string::npos);
  }
  // A GLSL error names the line of the file: every pass keeps the file's line numbers.
  const auto lineOf = [](const std::string& src, const std::string& text) {
    // Counts the line breaks before the text, so the result is a line index from 0. The text has
    // to occur in the source. In kTwoPasses, _Level is declared on the eighth line, giving 7, and
    // the main of Red is on the sixth, giving 5; dropping the marker lines or the other pass's
    // lines instead of leaving their breaks would lower these numbers.
    return std::count(src.begin(), src.begin() + std::ptrdiff_t(src.find(text)), '\n');
  };
  EXPECT_EQ(lineOf(green, "uniform float _Level"), 7);
  EXPECT_EQ(lineOf(red, "void main"), 5);
  // A property of one pass is a property of the material.
  Material m(std::make_shared<Shader>("two", kVertex, kTwoPasses));
  // No code here sets _Level, and pass 0 does not mention it. The material therefore has to gather
  // properties from the later pass as well, and the expected 1 matches the value noted beside the
  // uniform's declaration.
  EXPECT_FLOAT_EQ(m.GetFloat("_Level"), 1.0f);
}

// A feature that records which cameras it was asked about and enqueues its passes.
struct RecordingPass : ScriptableRenderPass {
  // Borrowed from the feature that made the pass, and it must be set before Execute runs. Executed
  // passes and the feature's own "add@" entries thus land in one list, in the order they happen.
  std::vector<std::string>* log = nullptr;
  void Execute(const RenderingData& d) override { log->push_back(passName + "@" + d.camera->name()); }
};

// The passes point at this object's log and the renderer is given plain pointers to the passes, so
// the feature has to stay in place while either is in use. Holding the passes by unique_ptr keeps
// their addresses fixed when the vector grows.
struct RecordingFeature : ScriptableRendererFeature {
  std::vector<std::string> log;
  std::vector<std::unique_ptr<RecordingPass>> passes;
  int created = 0, disposed = 0;
  bool skipOverlays = false;
  // Builds one pass for each entry of "passes"; a missing list gives a feature with no passes, as
  // for the entry named "off" in the test below. The event is read as a plain integer and cast, so
  // the JSON can place a pass by number.
  void Configure(const Json& settings) override {
    for (const auto& p : settings.value("passes", Json::array())) {
      auto pass = std::make_unique<RecordingPass>();
      pass->passName = p["name"].get<std::string>();
      pass->renderPassEvent = RenderPassEvent(p["event"].get<int>());
      pass->log = &log;
      passes.push_back(std::move(pass));
    }
    skipOverlays = settings.value("skipOverlays", false);
  }
  void Create() override { ++created; }
  void Dispose() override { ++disposed; }
  void AddRenderPasses(ScriptableRenderer& r, const RenderingData& d) override {
    // Logged before the overlay check, so a camera that gets no passes still shows that the
    // feature was asked. A base camera named cam gives "add@cam"; an overlay named ui in its stack
    // would give "add@ui in cam".
    log.push_back("add@" + d.camera->name() + (d.baseCamera != d.camera ? " in " + d.baseCamera->name() : ""));
    if (skipOverlays && d.camera->renderType == CameraRenderType::Overlay) return;
    for (const auto& p : passes) r.EnqueuePass(p.get());
  }
};

// Registration happens while this constant is initialised, before the tests run, so the pipeline
// files can name the type. The factory makes a new object per call, which lets two entries of the
// same type have separate logs and counters.
const bool kRecordingRegistered = RenderPipeline::RegisterFeature("RecordingFeature", [] { return std::make_shared<RecordingFeature>(); });

// A content folder holding only what a test writes.
class PipelineContent : public ::testing::Test {
 protected:
  // The process id and the test name keep runs side by side out of each other's folder, and
  // clearing it first drops leftovers of an earlier run that had the same id. The volumes folder
  // is made here because opening a file for writing does not create its parent folder.
  void SetUp() override {
    root = fs::temp_directory_path() / ("vellorin-pipeline-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    fs::create_directories(root / "volumes");
    Content::SetRoot(root.string());
  }
  // The current pipeline outlives a test unless it is dropped, so it goes first. The content root
  // is set back before the folder is deleted, so that later tests do not look for content in a
  // folder that is gone.
  void TearDown() override {
    RenderPipeline::SetCurrent(nullptr);
    Content::SetRoot(kSourceContent);
    fs::remove_all(root);
  }
  // Overwrites a file of the same name, which lets a loop write one broken version after another.
  // The stream is a temporary that closes at the end of the statement, so the text is on disk
  // before the next line loads it.
  void Write(const std::string& rel, const std::string& text) { std::ofstream(root / rel, std::ios::binary) << text; }
  fs::path root;
};

TEST_F(PipelineContent, RenderersAndFeaturesLoadByTypeNameAndLiveWhileCurrent) {
  ASSERT_TRUE(kRecordingRegistered);
  EXPECT_EQ(RenderPipeline::Load(), nullptr) << "no file: no pipeline";
  // The three events are listed from the highest to the lowest, so the order expected later (500,
  // 550, 600) can come only from sorting by event and not from the order in the file.
  Write("renderpipeline.json", R"({"renderers": [
    {"name": "Plain"},
    {"name": "Marked", "features": [
      {"type": "RecordingFeature", "name": "late", "settings": {"passes": [
        {"name": "after", "event": 600}, {"name": "before", "event": 550}, {"name": "early", "event": 500}]}},
      {"type": "RecordingFeature", "name": "off", "active": false}]}]})");
  auto p = RenderPipeline::Load();
  ASSERT_NE(p, nullptr);
  ASSERT_EQ(p->renderers.size(), 2u);
  EXPECT_EQ(p->renderers[0]->name, "Plain");
  auto late = std::dynamic_pointer_cast<RecordingFeature>(p->renderers[1]->FindFeature("late"));
  auto off = std::dynamic_pointer_cast<RecordingFeature>(p->renderers[1]->FindFeature("off"));
  ASSERT_TRUE(late && off);
  EXPECT_FALSE(off->isActive());

  // Features are made when their pipeline becomes current and disposed when it goes.
  EXPECT_EQ(late->created, 0);
  RenderPipeline::SetCurrent(p);
  EXPECT_EQ(RenderPipeline::current(), p.get());
  // Making the same pipeline current a second time must not run Create again; the counters right
  // after would read 2 if it did. The inactive feature is created too: being inactive keeps it
  // from being asked for passes, not from being set up.
  RenderPipeline::SetCurrent(p);
  EXPECT_EQ(late->created, 1) << "made once";
  EXPECT_EQ(off->created, 1);

  // A camera's renderer index picks the renderer; -1 and an index out of range take the first.
  World::Get().Reset();
  Scene* scene = World::Get().CreateScene("pipeline");
  Camera* cam = scene->CreateObject("cam")->AddComponent<Camera>();
  struct Case {
    int index;
    const char* renderer;
  };
  // There are two renderers, so 1 is the last valid index and 7 is out of range. Both -1 and 7
  // fall back to renderer 0 instead of giving null.
  for (const Case& c : {Case{-1, "Plain"}, Case{1, "Marked"}, Case{7, "Plain"}}) {
    cam->rendererIndex = c.index;
    EXPECT_EQ(p->RendererFor(*cam)->name, c.renderer) << c.index;
  }
  // The active feature enqueues its passes in injection order; the inactive one is never asked.
  cam->rendererIndex = 1;
  ScriptableRenderer* r = p->RendererFor(*cam);
  // The first and last fields are the camera and its base camera. With the same camera in both,
  // the feature logs "add@cam" without an "in" part. Only the setup runs here, so no pass executes
  // and the log holds that single entry.
  r->SetupPasses({cam, nullptr, false, cam});
  std::vector<std::string> order;
  for (auto* pass : r->activePasses()) order.push_back(pass->passName);
  EXPECT_EQ(order, (std::vector<std::string>{"early", "before", "after"}));
  EXPECT_EQ(late->log, (std::vector<std::string>{"add@cam"}));
  EXPECT_TRUE(off->log.empty());
  r->SetupPasses({cam, nullptr, false, cam});
  EXPECT_EQ(r->activePasses().size(), 3u) << "each setup starts from an empty queue";

  // A weak pointer watches the pipeline without keeping it alive. Once p is reset, the slot for
  // the current pipeline has to be the last owner, so clearing it must free the object. The
  // renderer pointer r belongs to that pipeline and cannot be used past this point.
  std::weak_ptr<RenderPipeline> weak = p;
  p.reset();
  late.reset();
  off.reset();
  RenderPipeline::SetCurrent(nullptr);
  EXPECT_TRUE(weak.expired());
  World::Get().Reset();
}

// The cases are a list of the wrong type, a type nobody registered, a type left out and a flag of
// the wrong type. A missing key is reported under the path it would have had, with array positions
// counted from 0. Loading without an error counts as a failure of the test.
TEST_F(PipelineContent, BrokenPipelinesNameTheFileAndTheKey) {
  struct Case {
    const char* json;
    const char* key;
  };
  const Case cases[] = {
      {R"({"renderers": 3})", "renderers"},
      {R"({"renderers": [{"features": [{"type": "NoSuchFeature"}]}]})", "renderers[0].features[0].type"},
      {R"({"renderers": [{"features": [{"name": "untyped"}]}]})", "renderers[0].features[0].type"},
      {R"({"renderers": [{"features": [{"type": "RecordingFeature", "active": "yes"}]}]})", "renderers[0].features[0].active"},
  };
  for (const Case& c : cases) {
    Write("renderpipeline.json", c.json);
    try {
      RenderPipeline::Load();
      ADD_FAILURE() << c.json;
    } catch (const ContentError& e) {
      EXPECT_NE(e.file.find("renderpipeline.json"), std::string::npos);
      EXPECT_EQ(e.jsonPath, c.key) << c.json;
    }
  }
}

TEST(TemporaryRenderTextures, ReuseWhatWasGivenBackAndDropWhatStaysIdle) {
  // The pool is shared by the whole process, so it is emptied first; otherwise the counts below
  // would include textures left by other tests.
  RenderTexture::ClearTemporaries();
  const RenderTextureDescriptor d{64, 32, RenderTextureFormat::RGBA8, 0, FilterMode::Point};
  auto a = RenderTexture::GetTemporary(d, "a");
  auto b = RenderTexture::GetTemporary(d, "b");
  EXPECT_NE(a, b) << "a borrowed texture is not handed out twice";
  EXPECT_EQ(a->width(), 64);
  EXPECT_EQ(a->height(), 32);
  RenderTexture::ReleaseTemporary(a);
  EXPECT_EQ(RenderTexture::GetTemporary(d), a) << "the same descriptor takes the free one";
  RenderTexture::ReleaseTemporary(a);
  // Differs from d in the format alone, so getting a different texture shows that the format is
  // part of the match. The pool now knows three textures: a and c given back, b still borrowed.
  auto other = RenderTextureDescriptor{d};
  other.format = RenderTextureFormat::RGBAHalf;
  auto c = RenderTexture::GetTemporary(other);
  EXPECT_NE(c, a) << "another format is another texture";
  EXPECT_EQ(c->format(), RenderTextureFormat::RGBAHalf);
  RenderTexture::ReleaseTemporary(c);
  EXPECT_EQ(RenderTexture::temporaryCount(), 3);

  // Idle textures go after kTemporaryFrames frames; borrowed ones (b) stay whatever the wait.
  std::weak_ptr<RenderTexture> weakA = a;
  // The test's own pointers have to go, or weakA could not expire even after the pool lets go of
  // the texture.
  a.reset();
  c.reset();
  // This pins the exact limit: after kTemporaryFrames calls the idle textures are still there, and
  // one more call drops a and c together, leaving the borrowed b as the single one counted.
  for (int i = 0; i < RenderTexture::kTemporaryFrames; ++i) RenderTexture::EndFrameTemporaries();
  EXPECT_EQ(RenderTexture::temporaryCount(), 3);
  RenderTexture::EndFrameTemporaries();
  EXPECT_EQ(RenderTexture::temporaryCount(), 1);
  EXPECT_TRUE(weakA.expired());
  RenderTexture::ReleaseTemporary(b);
  RenderTexture::ClearTemporaries();
}

// ------------------------------------------------------------------ volumes

class VolumeTest : public SceneTest {
 protected:
  // The profile is shared, not private to the volume: a test can keep its own pointer and change
  // the overrides after the volume is set up.
  Volume* AddVolume(const std::string& name, float weight, float priority, std::shared_ptr<VolumeProfile> profile) {
    auto* v = scene->CreateObject(name)->AddComponent<Volume>();
    v->weight = weight;
    v->priority = priority;
    v->SetProfile(std::move(profile));
    return v;
  }
  // The blended saturation; the default when no volume holds colour adjustments.
  static float SaturationOf(const VolumeStack& stack) {
    const ColorAdjustments* c = stack.Get<ColorAdjustments>();
    return c ? c->saturation.value() : ColorAdjustments{}.saturation.value();
  }
  // Value and flag are set apart, so a profile can carry a value that is not meant to apply. The
  // flag is written last, so it holds whatever SetValue may do to it.
  static std::shared_ptr<VolumeProfile> Saturation(float value, bool overridden = true) {
    auto p = std::make_shared<VolumeProfile>();
    auto* c = p->Add<ColorAdjustments>();
    c->saturation.SetValue(value);
    c->saturation.overrideState = overridden;
    return p;
  }
};

// Volumes are applied from low to high priority, each moving the result from what lies below
// towards its own value by its weight. With A at full weight the result is -100; B at half weight
// then adds half of the 150 between them, giving -25. A alone at half weight moves the default 0
// to -50, and a weight of 3 stops at -100 instead of overshooting.
TEST_F(VolumeTest, GlobalVolumesBlendByPriorityThenWeight) {
  struct Case {
    const char* what;
    float weightA, priorityA, weightB, priorityB;
    float expected;  // saturation after A (-100) and B (+50)
  };
  const Case cases[] = {
      {"the higher priority is applied last", 1, 0, 1, 1, 50},
      {"whatever the creation order", 1, 1, 1, 0, -100},
      {"half a weight goes half way from what lies below", 1, 0, 0.5f, 1, -25},
      {"over the defaults", 0.5f, 0, 0, 1, -50},
      {"weight 0 changes nothing", 0, 0, 0, 1, 0},
      {"weights above 1 count as 1", 3, 0, 0, 1, -100},
  };
  for (const Case& c : cases) {
    // Volumes of the previous case would join the blend, so each case gets an empty world. The
    // fixture's scene pointer must be replaced too, since AddVolume creates its objects in it.
    World::Get().Reset();
    scene = World::Get().CreateScene("volumes");
    AddVolume("A", c.weightA, c.priorityA, Saturation(-100));
    AddVolume("B", c.weightB, c.priorityB, Saturation(50));
    VolumeStack stack;
    stack.Evaluate();
    const ColorAdjustments* blended = stack.Get<ColorAdjustments>();
    EXPECT_NEAR(SaturationOf(stack), c.expected, 1e-4) << c.what;
    // The stack may hold no colour adjustments when nothing contributes, so the pointer is checked
    // before use; SaturationOf handles the same case by returning the default.
    if (blended) {
      EXPECT_FLOAT_EQ(blended->contrast.value(), 0) << "what no volume overrides keeps its default";
    }
  }
}

TEST_F(VolumeTest, OnlyActiveOverridesAndOverriddenParametersCount) {
  auto shared = Saturation(-100);
  Volume* v = AddVolume("v", 1, 0, shared);
  // This volume has full weight and a higher priority than v, so if its value were applied in
  // spite of the missing flag the result would be 80, not -100.
  AddVolume("unflagged", 1, 5, Saturation(80, false));
  VolumeStack stack;
  stack.Evaluate();
  EXPECT_FLOAT_EQ(SaturationOf(stack), -100) << "a parameter without its flag is not applied";
  EXPECT_EQ(stack.Get<Bloom>(), nullptr) << "no volume holds bloom";

  // Switching the override off (as a screen filter does) takes it out of the stack.
  shared->Get<ColorAdjustments>()->active = false;
  // The edit to the shared profile is picked up by the next Evaluate without setting the profile
  // again. The result is back at the default 0, so each evaluation starts afresh and keeps nothing
  // of the one before.
  stack.Evaluate();
  EXPECT_FLOAT_EQ(SaturationOf(stack), 0);
  shared->Get<ColorAdjustments>()->active = true;
  v->SetEnabled(false);
  stack.Evaluate();
  EXPECT_FLOAT_EQ(SaturationOf(stack), 0) << "a disabled volume counts for nothing";
  // The volume is enabled again before its object is switched off, so the inactive object alone
  // accounts for the last result.
  v->SetEnabled(true);
  v->gameObject()->SetActive(false);
  stack.Evaluate();
  EXPECT_FLOAT_EQ(SaturationOf(stack), 0);

  // Clamped parameters stay in range whoever sets them.
  ClampedFloatParameter p(0.05f, 0, 500);
  p.SetValue(900);
  EXPECT_FLOAT_EQ(p.value(), 500);
  p.SetValue(-3);
  EXPECT_FLOAT_EQ(p.value(), 0);
}

class VolumeFiles : public PipelineContent {};

TEST_F(VolumeFiles, ProfilesLoadOverridesAndNameWhatIsBroken) {
  // The file shows the ways to write a parameter: a bare value, an object with its own override
  // flag, and a colour as an array. The Bloom intensity is deliberately above its range to show
  // that loading clamps it.
  Write("volumes/Dusk.json", R"({"components": [
    {"type": "ColorAdjustments", "saturation": -40, "contrast": {"value": 20, "override": false}},
    {"type": "Vignette", "active": false, "intensity": 0.5, "color": [0.2, 0, 0, 1]},
    {"type": "Bloom", "intensity": 900}]})");
  auto p = VolumeProfile::LoadAsset("Dusk");
  ASSERT_NE(p, nullptr);
  auto* ca = p->Get<ColorAdjustments>();
  ASSERT_NE(ca, nullptr);
  EXPECT_FLOAT_EQ(ca->saturation.value(), -40);
  EXPECT_TRUE(ca->saturation.overrideState) << "a bare value overrides";
  EXPECT_FLOAT_EQ(ca->contrast.value(), 20);
  EXPECT_FALSE(ca->contrast.overrideState);
  // The file does not mention hueShift, and a parameter left out stays without its flag, so it
  // lets the volumes below show through.
  EXPECT_FALSE(ca->hueShift.overrideState);
  ASSERT_NE(p->Get<Vignette>(), nullptr);
  EXPECT_FALSE(p->Get<Vignette>()->active);
  EXPECT_FLOAT_EQ(p->Get<Vignette>()->color.value().r, 0.2f);
  EXPECT_FLOAT_EQ(p->Get<Bloom>()->intensity.value(), 100) << "clamped to its range";
  // A profile that does not exist is a null result, while one that exists but is broken throws, as
  // the cases below show. Callers have to handle the two differently.
  EXPECT_EQ(VolumeProfile::LoadAsset("Missing"), nullptr);

  struct Case {
    const char* name;
    const char* json;
    const char* key;
  };
  // A parameter name the component does not have is an error, not something skipped, so a typing
  // slip in a profile is caught on loading. Each case has its own file name, which the error must
  // repeat.
  const Case cases[] = {
      {"NoList", R"({"components": {}})", "components"},
      {"Unknown", R"({"components": [{"type": "Fog"}]})", "components[0].type"},
      {"BadParameter", R"({"components": [{"type": "Bloom", "glow": 1}]})", "components[0].glow"},
      {"BadValue", R"({"components": [{"type": "Bloom", "intensity": "bright"}]})", "components[0].intensity"},
  };
  for (const Case& c : cases) {
    Write(std::string("volumes/") + c.name + ".json", c.json);
    try {
      VolumeProfile::LoadAsset(c.name);
      ADD_FAILURE() << c.name;
    } catch (const ContentError& e) {
      EXPECT_NE(e.file.find(c.name), std::string::npos);
      EXPECT_EQ(e.jsonPath, c.key) << c.name;
    }
  }
}

// ------------------------------------------------------------------ pixels (needs a display)

class PipelineGlTest : public GlTest {
 protected:
  // The pipeline's features hold materials and shaders, so it is let go before the base fixture
  // takes down what it set up.
  void TearDown() override {
    RenderPipeline::SetCurrent(nullptr);
    GlTest::TearDown();
  }
  // 16 texels at 16 per unit make a square one unit wide, centred on its position. For
  // TargetCamera that is 16 x 16 pixels, reaching 8 pixels to each side of the centre.
  std::shared_ptr<Sprite> Solid(Color c) {
    std::vector<uint8_t> px;
    for (int i = 0; i < 16 * 16; ++i)
      for (float v : {c.r, c.g, c.b, c.a}) px.push_back(uint8_t(std::lround(v * 255)));
    return Sprite::Create(Texture::FromRgba(16, 16, std::move(px), "solid"), 0, 0, 16, 16, {0.5f, 0.5f}, 16);
  }
  // 160x90 target pixels over 10 x 5.625 units: 16 pixels per unit.
  Camera* TargetCamera(const std::string& name, Color background) {
    // The size is half the view's height: 45 / 16 = 2.8125 units, or 5.625 in full. A world point
    // (x, y) therefore falls on pixel (80 + 16x, 45 + 16y), which is where the pixel positions in
    // the tests come from.
    Camera* cam = AddCamera(name, {0, 0, -10}, 45.0f / 16);
    cam->backgroundColor = background;
    cam->SetTargetTexture(RenderTexture::Create(160, 90, 24, RenderTextureFormat::RGBA8, name));
    return cam;
  }
  Color Pixel(Camera* cam, int x, int y) { return Graphics::ReadPixel(cam->targetTexture(), x, y); }
};

TEST_F(PipelineGlTest, BlitsDrawTheShaderPassTheyName) {
  // Neither pass samples _MainTex, so the contents of src do not matter; the colour in dest shows
  // purely which pass ran and which _Level it was given.
  auto src = RenderTexture::Create(4, 4), dest = RenderTexture::Create(4, 4);
  Material m(std::make_shared<Shader>("two", kVertex, kTwoPasses));
  m.SetFloat("_Level", 0.5f);
  ASSERT_TRUE(Graphics::Blit(src.get(), dest.get(), &m, 0));
  EXPECT_TRUE(Near(Graphics::ReadPixel(dest.get(), 1, 1), {1, 0, 0, 1}));
  ASSERT_TRUE(Graphics::Blit(src.get(), dest.get(), &m, 1));
  EXPECT_TRUE(Near(Graphics::ReadPixel(dest.get(), 1, 1), {0, 0.5f, 0, 1})) << Str(Graphics::ReadPixel(dest.get(), 1, 1));
  EXPECT_FALSE(Graphics::Blit(src.get(), dest.get(), &m, 2)) << "no such pass";
  EXPECT_FALSE(Graphics::Blit(dest.get(), dest.get(), &m, 0)) << "a texture cannot be read and written at once";
  EXPECT_TRUE(Near(Graphics::ReadPixel(dest.get(), 1, 1), {0, 0.5f, 0, 1})) << "a refused blit leaves the target";
}

// Inverts the camera's colour through a temporary, at its injection point.
struct InvertPass : ScriptableRenderPass {
  std::shared_ptr<Material> material;
  // A blit cannot read and write the same texture, so the image is copied out and drawn back
  // through the material. The temporary takes the target's descriptor, so size and format match,
  // and giving it back lets the next camera's run reuse it.
  void Execute(const RenderingData& d) override {
    auto tmp = RenderTexture::GetTemporary(d.colorTarget->descriptor());
    Graphics::Blit(d.colorTarget, tmp.get());
    Graphics::Blit(tmp.get(), d.colorTarget, material.get());
    RenderTexture::ReleaseTemporary(tmp);
  }
};

struct InvertFeature : ScriptableRendererFeature {
  InvertPass pass;
  std::vector<std::string> asked;
  bool overlaysToo = true;
  // Runs when the pipeline becomes current, so the pass has its material before a camera can
  // enqueue it. The pass is a member and is queued by address, for the base camera and for the
  // overlay alike.
  void Create() override {
    pass.material = std::make_shared<Material>(std::make_shared<Shader>("invert", kVertex, kInvert));
    pass.renderPassEvent = RenderPassEvent::BeforeRenderingPostProcessing;
  }
  void AddRenderPasses(ScriptableRenderer& r, const RenderingData& d) override {
    asked.push_back(d.camera->name());
    if (overlaysToo || d.camera->renderType == CameraRenderType::Base) r.EnqueuePass(&pass);
  }
};

// The feature has to be in the list before SetCurrent, because that call is what runs Create on
// the pipeline's features. Added afterwards, InvertFeature would have no material.
std::shared_ptr<RenderPipeline> PipelineWith(std::shared_ptr<ScriptableRendererFeature> f) {
  auto p = std::make_shared<RenderPipeline>();
  p->renderers.push_back(std::make_unique<ScriptableRenderer>());
  p->renderers[0]->features.push_back(std::move(f));
  RenderPipeline::SetCurrent(p);
  return p;
}

TEST_F(PipelineGlTest, FeaturePassesRunInsideTheCameraBeforeItsEndAndForItsOverlays) {
  auto feature = std::make_shared<InvertFeature>();
  auto pipeline = PipelineWith(feature);
  Camera* cam = TargetCamera("base", {0.2f, 0.4f, 0.6f, 1});
  Place("red", Solid({1, 0, 0, 1}), {0, 0, 0});
  // What the end-of-camera notification sees is the camera's finished image.
  Color atEnd;
  // The handler captures locals of this test by reference, so it is unsubscribed right after the
  // render. It ignores other cameras and reads the target during the notification, which shows
  // whether the inversion was already done by then.
  const auto token = Camera::endCameraRendering.Subscribe([&](Camera* c) {
    if (c == cam) atEnd = Pixel(cam, 80, 45);
  });
  ASSERT_TRUE(cam->Render());
  Camera::endCameraRendering.Unsubscribe(token);
  EXPECT_TRUE(Near(Pixel(cam, 80, 45), {0, 1, 1, 1})) << "the sprite, inverted: " << Str(Pixel(cam, 80, 45));
  EXPECT_TRUE(Near(Pixel(cam, 2, 2), {0.8f, 0.6f, 0.4f, 1})) << "the background, inverted";
  EXPECT_TRUE(Near(atEnd, {0, 1, 1, 1})) << "passes run before the end notification";

  // An overlay in the stack draws over the base image into the base's target, runs the features
  // itself (its pass inverts the whole image again), and never draws as a camera of its own.
  GameObject* o = scene->CreateObject("overlay");
  o->transform()->SetPosition({0, 0, -10});
  Camera* overlay = o->AddComponent<Camera>();
  overlay->orthographicSize = 45.0f / 16;
  overlay->renderType = CameraRenderType::Overlay;
  // Clearing depth alone keeps the base camera's colours, which the overlay needs to draw over
  // them.
  overlay->clearFlags = CameraClearFlags::Depth;
  // Bit 9 selects layer 9, and the base camera gets the opposite mask below. The blue sprite is
  // thus drawn by the overlay alone and the red one by the base alone, so each pixel tells how
  // many inversions its sprite went through.
  overlay->cullingMask = LayerMask{1 << 9};
  cam->cameraStack.push_back(Ref<Camera>(overlay));
  cam->cullingMask = LayerMask{~(1 << 9)};
  SpriteRenderer* blue = Place("blue", Solid({0, 0, 1, 1}), {2, 0, 0});
  blue->gameObject()->SetLayer(9);
  EXPECT_EQ(Camera::allCameras(), std::vector<Camera*>{cam}) << "an overlay is not a camera the frame draws";
  feature->asked.clear();
  // At the centre, red becomes cyan after the base's pass and red again after the overlay's. The
  // blue sprite at x = 2, pixel 112, arrives after the first inversion and goes through just the
  // second, so it ends up yellow.
  ASSERT_TRUE(cam->Render());
  EXPECT_EQ(feature->asked, (std::vector<std::string>{"base", "overlay"}));
  EXPECT_TRUE(Near(Pixel(cam, 80, 45), {1, 0, 0, 1})) << "inverted twice: " << Str(Pixel(cam, 80, 45));
  EXPECT_TRUE(Near(Pixel(cam, 80 + 32, 45), {1, 1, 0, 1})) << "the overlay's sprite, inverted once: " << Str(Pixel(cam, 112, 45));
  // Without a pass for the overlay, its sprite lands plainly over the base's finished image.
  feature->overlaysToo = false;
  ASSERT_TRUE(cam->Render());
  EXPECT_TRUE(Near(Pixel(cam, 80, 45), {0, 1, 1, 1}));
  EXPECT_TRUE(Near(Pixel(cam, 112, 45), {0, 0, 1, 1}));
}

TEST_F(PipelineGlTest, PostProcessingGradesBloomsAndVignettesWhatTheVolumesSay) {
  Camera* cam = TargetCamera("cam", {0.5f, 0.5f, 0.5f, 1});
  cam->renderPostProcessing = true;
  Place("red", Solid({1, 0, 0, 1}), {0, 0, 0});
  Place("white", Solid({1, 1, 1, 1}), {-3, 0, 0});
  auto profile = std::make_shared<VolumeProfile>();
  auto* volume = scene->CreateObject("volume")->AddComponent<Volume>();
  volume->SetProfile(profile);
  const Color grey{0.5f, 0.5f, 0.5f, 1};
  // The white sprite at x = -3 is centred on pixel 32 and spans 24 to 40, so besideWhite, 44, lies
  // 4 pixels outside its edge on plain background. Any brightening there must come from bloom.
  const int redX = 80, whiteX = 80 - 48, besideWhite = whiteX + 12, corner = 1;

  // Nothing overridden: the picture is untouched.
  ASSERT_TRUE(cam->Render());
  EXPECT_TRUE(Near(Pixel(cam, redX, 45), {1, 0, 0, 1}));
  const Color plainBeside = Pixel(cam, besideWhite, 45);
  EXPECT_TRUE(Near(plainBeside, grey));

  auto* ca = profile->Add<ColorAdjustments>();
  ca->saturation.Override(-100);
  ASSERT_TRUE(cam->Render());
  const Color desaturated = Pixel(cam, redX, 45);
  EXPECT_NEAR(desaturated.r, desaturated.g, 0.02f) << Str(desaturated);
  EXPECT_NEAR(desaturated.g, desaturated.b, 0.02f);
  EXPECT_NEAR(desaturated.r, 0.2126f, 0.03f) << "red's brightness, in grey";

  // Each effect is switched off before the next is tried, so every check sees one effect alone.
  // The filter multiplies the channels: red (1, 0, 0) times cyan (0, 1, 1) is black, and the grey
  // keeps 0.5 in green and blue.
  ca->saturation.overrideState = false;
  ca->colorFilter.Override({0, 1, 1, 1});
  ASSERT_TRUE(cam->Render());
  EXPECT_TRUE(Near(Pixel(cam, redX, 45), {0, 0, 0, 1})) << "a cyan filter takes all of red: " << Str(Pixel(cam, redX, 45));
  EXPECT_TRUE(Near(Pixel(cam, 150, 45), {0, 0.5f, 0.5f, 1})) << Str(Pixel(cam, 150, 45));
  ca->active = false;

  // Bloom spreads light beside the white sprite; the grey background is below the threshold.
  auto* bloom = profile->Add<Bloom>();
  // The threshold lies between the grey at 0.5 and the white at 1, so the background itself gives
  // off no glow and the far pixel stays grey.
  bloom->threshold.Override(0.8f);
  bloom->intensity.Override(2);
  ASSERT_TRUE(cam->Render());
  const Color glowing = Pixel(cam, besideWhite, 45), fainter = Pixel(cam, besideWhite + 8, 45);
  EXPECT_GT(glowing.r, plainBeside.r + 0.02f) << Str(glowing);
  EXPECT_GT(glowing.r, fainter.r) << "the glow fades away from the light: " << Str(fainter);
  EXPECT_TRUE(Near(Pixel(cam, 150, 80), grey, 0.03f)) << "far from anything bright: " << Str(Pixel(cam, 150, 80));
  bloom->active = false;

  auto* vignette = profile->Add<Vignette>();
  vignette->intensity.Override(1);
  ASSERT_TRUE(cam->Render());
  EXPECT_LT(Pixel(cam, corner, corner).r, 0.2f) << "the corners darken: " << Str(Pixel(cam, corner, corner));
  EXPECT_TRUE(Near(Pixel(cam, redX, 45), {1, 0, 0, 1}, 0.05f)) << "the centre keeps its colour";

  // A camera that renders no post-processing ignores every volume.
  cam->renderPostProcessing = false;
  // The vignette is still active at full intensity, so a grey corner here is due to the camera's
  // switch alone. The switch is turned on again for the last check, leaving the volume's weight of
  // 0 as the one reason the corner stays grey.
  ASSERT_TRUE(cam->Render());
  EXPECT_TRUE(Near(Pixel(cam, corner, corner), grey));
  // Nor does a volume of weight 0 change anything.
  cam->renderPostProcessing = true;
  volume->weight = 0;
  ASSERT_TRUE(cam->Render());
  EXPECT_TRUE(Near(Pixel(cam, corner, corner), grey));
}

}  // namespace
