// Rendering: sprite sheets and slice tables, materials and their per-renderer instances, the draw
// order a camera computes, camera conversions, text rasterising, headless safety, and (with a
// display) real pixels drawn through a camera into a render texture and the screen.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/core/assets.h"
#include "engine/core/log.h"
#include "engine/core/scene_loader.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/platform/headless_backend.h"
#include "engine/platform/window_backend.h"
#include "engine/render/camera.h"
#include "engine/render/draw_list.h"
#include "engine/render/font.h"
#include "engine/render/graphics.h"
#include "engine/render/material.h"
#include "engine/render/render_system.h"
#include "engine/render/render_texture.h"
#include "engine/render/screen.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/text_renderer.h"
#include "engine/render/texture.h"
#include "tests/engine/render_fixture.h"
#include "tests/support/hidden_window.h"

using namespace engine;
using namespace rendertest;
namespace fs = std::filesystem;

namespace {


void WriteText(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

// A w x h PNG whose pixel (x, y) is colour(x, y).
template <class Fn>
void WritePng(const fs::path& p, int w, int h, Fn colour) {
  fs::create_directories(p.parent_path());
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  ASSERT_NE(s, nullptr);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const Color c = colour(x, y);
      auto* px = static_cast<uint8_t*>(s->pixels) + y * s->pitch + x * 4;
      px[0] = uint8_t(c.r * 255);
      px[1] = uint8_t(c.g * 255);
      px[2] = uint8_t(c.b * 255);
      px[3] = uint8_t(c.a * 255);
    }
  ASSERT_EQ(IMG_SavePNG(s, p.string().c_str()), 0) << IMG_GetError();
  SDL_FreeSurface(s);
}


// A content folder of its own per test, with sheets the test writes.
class SheetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = fs::temp_directory_path() /
           ("vellorin-render-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    fs::create_directories(root / "sprites");
    Content::SetRoot(root.string());
    ClearCaches();
  }
  void TearDown() override {
    ClearCaches();
    Content::SetRoot(kSourceContent);
    fs::remove_all(root);
  }
  // A 32x16 sheet: left half red, right half blue; alpha 0 in the bottom-right pixel.
  void WriteSheet(const std::string& name, const std::string& table) {
    WritePng(root / "sprites" / (name + ".png"), 32, 16, [](int x, int y) {
      if (x == 31 && y == 15) return Color{0, 0, 0, 0};
      return x < 16 ? Color{1, 0, 0, 1} : Color{0, 0, 1, 1};
    });
    WriteText(root / "sprites" / (name + ".json"), table);
  }
  fs::path root;

 private:
  // Everything these tests load from their own folder, which the next test (or the next repeat of
  // the same one) writes again: a material kept from before would hold the textures of sprites
  // loaded from a folder that is gone, not those the test loads now.
  static void ClearCaches() {
    Sprite::ClearCache();
    Material::ClearCache();
    RenderTexture::ClearCache();
  }
};

TEST_F(SheetTest, SlicesLoadByQualifiedUniqueOrSheetName) {
  WriteSheet("a", R"({"pixelsPerUnit": 8, "slices": {
      "red": {"rect": [0, 0, 16, 16], "pivot": [0.5, 0]},
      "shared": {"rect": [16, 0, 16, 16]},
      "big": {"rect": [0, 0, 32, 16], "pixelsPerUnit": 32}}})");
  WriteSheet("b", R"({"slices": {"shared": {"rect": [0, 0, 4, 4]}}})");
  WriteSheet("folder/c", R"({"slices": {"deep": {"rect": [2, 3, 4, 5], "pivot": [0, 1]}}})");

  struct Case {
    const char* name;
    int x, y, w, h;
    Vec2 pivot;
    float ppu;
    const char* sheet;
  };
  const Case cases[] = {
      {"a/red", 0, 0, 16, 16, {0.5f, 0}, 8, "a"},
      {"red", 0, 0, 16, 16, {0.5f, 0}, 8, "a"},           // unique bare name
      {"a/shared", 16, 0, 16, 16, {0.5f, 0.5f}, 8, "a"},  // pivot defaults to the centre
      {"b/shared", 0, 0, 4, 4, {0.5f, 0.5f}, 16, "b"},    // sheet without ppu: 16
      {"big", 0, 0, 32, 16, {0.5f, 0.5f}, 32, "a"},       // a slice's own ppu wins
      {"folder/c/deep", 2, 3, 4, 5, {0, 1}, 16, "folder/c"},
      {"deep", 2, 3, 4, 5, {0, 1}, 16, "folder/c"},
      {"a", 0, 0, 32, 16, {0.5f, 0.5f}, 8, "a"},          // a sheet name: the whole sheet
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto s = Sprite::LoadAsset(c.name);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->name, c.name);
    EXPECT_EQ(std::tie(s->x, s->y, s->width, s->height), std::tie(c.x, c.y, c.w, c.h));
    EXPECT_EQ(s->pivot, c.pivot);
    EXPECT_EQ(s->pixelsPerUnit, c.ppu);
    ASSERT_NE(s->texture, nullptr);
    EXPECT_EQ(s->texture->name, c.sheet);
  }
  // Slices of one sheet share its texture, and a name loads once.
  EXPECT_EQ(Sprite::LoadAsset("a/red")->texture, Sprite::LoadAsset("a/shared")->texture);
  EXPECT_EQ(Sprite::LoadAsset("a/red"), Sprite::LoadAsset("a/red"));
  // The pixels are there headless, from the top-left of the PNG.
  const Texture& t = *Sprite::LoadAsset("a/red")->texture;
  EXPECT_EQ(t.width(), 32);
  EXPECT_EQ(t.height(), 16);
  EXPECT_EQ(t.GetPixel(0, 0), (Color{1, 0, 0, 1}));
  EXPECT_EQ(t.GetPixel(20, 0), (Color{0, 0, 1, 1}));
  EXPECT_EQ(t.GetPixel(31, 15).a, 0.0f);

  for (const char* missing : {"nothing", "a/nothing", "nosheet/red", ""}) {
    SCOPED_TRACE(missing);
    EXPECT_EQ(Sprite::LoadAsset(missing), nullptr);
  }
  // A bare name two sheets share is an error that tells how to name it.
  try {
    (void)Sprite::LoadAsset("shared");
    FAIL() << "an ambiguous slice name loaded";
  } catch (const ContentError& e) {
    EXPECT_NE(std::string(e.what()).find("\"a\" and \"b\""), std::string::npos) << e.what();
  }
}

TEST_F(SheetTest, BrokenTablesNameTheFileAndTheKey) {
  struct Case {
    const char* table;
    const char* path;  // expected json path in the message
  };
  const Case cases[] = {
      {R"({"slices": {"x": {"rect": [0, 0, 40, 4]}}})", "slices.x.rect"},  // outside the 32x16 sheet
      {R"({"slices": {"x": {"rect": [0, 0, 4]}}})", "slices.x.rect"},
      {R"({"slices": {"x": {"rect": [0, 0, 0, 4]}}})", "slices.x.rect"},  // empty
      {R"({"slices": {"x": {"rect": [0.5, 0, 4, 4]}}})", "slices.x.rect"},
      {R"({"slices": {"x": {"rect": [0, 0, 4, 4], "pivot": "centre"}}})", "slices.x.pivot"},
      {R"({"slices": {"x": {"pivot": [0, 0]}}})", "slices.x.rect"},
      {R"({"pixelsPerUnit": 0, "slices": {}})", "pixelsPerUnit"},
      {R"({"slices": [], "pixelsPerUnit": 16})", "slices"},
      {R"({"slice": {}})", "slice"},  // a misspelt key is not silently ignored
  };
  int i = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table);
    const std::string sheet = "s" + std::to_string(i++);
    WriteSheet(sheet, c.table);
    try {
      (void)Sprite::LoadAsset(sheet + "/x");
      FAIL() << "a broken table loaded";
    } catch (const ContentError& e) {
      EXPECT_NE(e.file.find(sheet + ".json"), std::string::npos) << e.what();
      EXPECT_EQ(e.jsonPath, c.path) << e.what();
    }
  }
  // A table without its PNG fails naming the PNG.
  WriteText(root / "sprites" / "lonely.json", R"({"slices": {"x": {"rect": [0, 0, 1, 1]}}})");
  try {
    (void)Sprite::LoadAsset("lonely/x");
    FAIL() << "a sheet without pixels loaded";
  } catch (const ContentError& e) {
    EXPECT_NE(e.file.find("lonely.png"), std::string::npos) << e.what();
  }
}

TEST_F(SheetTest, MaterialAndRenderTextureAssetsLoadFromTheirFiles) {
  WriteSheet("pal", R"({"slices": {"x": {"rect": [0, 0, 4, 4]}}})");
  WriteText(root / "shaders" / "Test" / "Glow.vert", "#version 330 core\nvoid main() {}\n");
  WriteText(root / "shaders" / "Test" / "Glow.frag",
            "#version 330 core\nuniform float _Fade; // = 0.5\nuniform vec4 _Color; // = 1, 1, 1, 1\nvoid main() {}\n");
  WriteText(root / "materials" / "SheetTestGlow.json", R"({"shader": "Test/Glow", "floats": {"_Fade": 0.25},
      "ints": {"_Steps": 4}, "colors": {"_Color": "#ff000080"}, "vectors": {"_Unit": [1, 2, 3, 4]},
      "textures": {"_Palette": "pal"}})");
  auto m = Material::LoadAsset("SheetTestGlow");
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->shader()->name(), "Test/Glow");
  EXPECT_FLOAT_EQ(m->GetFloat("_Fade"), 0.25f);
  EXPECT_EQ(m->GetInt("_Steps"), 4);
  EXPECT_NEAR(m->color().a, 128 / 255.0f, 1e-3f);
  EXPECT_EQ(m->GetVector("_Unit"), (Vec4{1, 2, 3, 4}));
  EXPECT_EQ(m->GetTexture("_Palette"), Sprite::LoadAsset("pal")->texture);
  EXPECT_EQ(Material::LoadAsset("SheetTestGlow"), m);  // one shared asset
  // A shader's name alone gives a material with its defaults.
  auto plain = Material::LoadAsset("Test/Glow");
  ASSERT_NE(plain, nullptr);
  EXPECT_FLOAT_EQ(plain->GetFloat("_Fade"), 0.5f);
  EXPECT_EQ(Material::LoadAsset("SheetTestNothing"), nullptr);
  WriteText(root / "materials" / "SheetTestBroken.json", R"({"shader": "Test/Missing"})");
  try {
    (void)Material::LoadAsset("SheetTestBroken");
    FAIL() << "a material with a missing shader loaded";
  } catch (const ContentError& e) {
    EXPECT_EQ(e.jsonPath, "shader") << e.what();
  }

  WriteText(root / "rendertextures" / "SheetTestRT.json", R"({"width": 480, "height": 270, "format": "RGBAHalf", "depth": 0})");
  auto rt = RenderTexture::LoadAsset("SheetTestRT");
  ASSERT_NE(rt, nullptr);
  EXPECT_EQ(rt->width(), 480);
  EXPECT_EQ(rt->height(), 270);
  EXPECT_EQ(rt->format(), RenderTextureFormat::RGBAHalf);
  EXPECT_EQ(rt->depthBits(), 0);
  EXPECT_EQ(rt->filterMode, FilterMode::Point);
  WriteText(root / "rendertextures" / "SheetTestBadRT.json", R"({"width": 480})");
  EXPECT_THROW((void)RenderTexture::LoadAsset("SheetTestBadRT"), ContentError);
}

// The demo sheet is what the engine demo and these tests draw: keep it as CONTENT.md asks.
TEST(DemoSheet, HasTheDemoSlicesAsPixelArt) {
  Content::SetRoot(kSourceContent);
  Sprite::ClearCache();
  struct Case {
    const char* name;
    int w, h;
    Vec2 pivot;
  };
  const Case cases[] = {{"demo/ground", 16, 16, {0.5f, 0.5f}}, {"demo/box", 16, 16, {0.5f, 0.5f}},
                        {"demo/zone", 16, 16, {0.5f, 0.5f}},   {"demo/hero_idle_0", 16, 32, {0.5f, 0}},
                        {"demo/hero_idle_1", 16, 32, {0.5f, 0}}, {"demo/hero_idle_2", 16, 32, {0.5f, 0}},
                        {"demo/hero_idle_3", 16, 32, {0.5f, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto s = Sprite::LoadAsset(c.name);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->width, c.w);
    EXPECT_EQ(s->height, c.h);
    EXPECT_EQ(s->pivot, c.pivot);
    EXPECT_EQ(s->pixelsPerUnit, 16);
    EXPECT_EQ(s->texture->filterMode, FilterMode::Point);
  }
  // Each idle frame differs from the one before, so the animation shows.
  auto frame = [](int i) { return Sprite::LoadAsset("demo/hero_idle_" + std::to_string(i)); };
  for (int i = 0; i < 4; ++i) {
    auto a = frame(i), b = frame((i + 1) % 4);
    int differing = 0;
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 16; ++x) differing += a->texture->GetPixel(a->x + x, a->y + y) != b->texture->GetPixel(b->x + x, b->y + y);
    EXPECT_GT(differing, 20) << "frames " << i << " and " << (i + 1) % 4;
  }
  // The crate is solid and orange; the zone is see-through everywhere.
  auto box = Sprite::LoadAsset("demo/box"), zone = Sprite::LoadAsset("demo/zone");
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      EXPECT_EQ(box->texture->GetPixel(box->x + x, box->y + y).a, 1.0f);
      const Color z = zone->texture->GetPixel(zone->x + x, zone->y + y);
      EXPECT_GT(z.a, 0.1f);
      EXPECT_LT(z.a, 0.9f);
      EXPECT_GT(z.b, z.r);
    }
  const Color mid = box->texture->GetPixel(box->x + 4, box->y + 8);
  EXPECT_GT(mid.r, 0.8f);
  EXPECT_GT(mid.g, 0.3f);
  EXPECT_LT(mid.b, 0.3f);
}

TEST(SpriteGeometry, BoundsUvAndFlipsFollowThePivot) {
  auto tex = std::make_shared<Texture>(64, 48);
  auto s = Sprite::Create(tex, 16, 0, 16, 32, {0.25f, 0}, 16);
  EXPECT_EQ(s->LocalBounds(), (Vec4{-0.25f, 0, 0.75f, 2}));
  // Top rows of the PNG are the top of the texture: v runs up from the bottom.
  EXPECT_EQ(s->UvRect(), (Vec4{0.25f, 1 - 32 / 48.0f, 0.5f, 1}));

  struct Case {
    bool fx, fy;
    Vec4 local, uv;
  };
  const Vec4 uv = s->UvRect();
  const Case cases[] = {
      {false, false, {-0.25f, 0, 0.75f, 2}, uv},
      {true, false, {-0.75f, 0, 0.25f, 2}, {uv.z, uv.y, uv.x, uv.w}},  // mirrored about the pivot
      {false, true, {-0.25f, -2, 0.75f, 0}, {uv.x, uv.w, uv.z, uv.y}},
      {true, true, {-0.75f, -2, 0.25f, 0}, {uv.z, uv.w, uv.x, uv.y}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.fx) + std::to_string(c.fy));
    const RenderQuad q = SpriteQuad(*s, c.fx, c.fy, Color::White());
    EXPECT_EQ(q.local, c.local);
    EXPECT_EQ(q.uv, c.uv);
    EXPECT_EQ(q.texture, tex.get());
  }
}

// ------------------------------------------------------------------ materials

std::shared_ptr<Shader> TestShader() {
  return std::make_shared<Shader>("Test/Props", "#version 330 core\nuniform mat4 vel_MatrixVP;\nvoid main() {}\n",
                                  "#version 330 core\n"
                                  "uniform sampler2D _MainTex;\n"
                                  "uniform vec4 _Color; // = 1, 1, 1, 1\n"
                                  "uniform float _Fade; // = 0.5\n"
                                  "uniform float _Froze; // = 0\n"
                                  "uniform int _Steps; // = 3\n"
                                  "uniform vec4 _Unit; // = (0.0625, 0.0625, 0, 0)\n"
                                  "uniform sampler2D _Mask; // = white\n"
                                  "uniform vec4 _GlobalTint;\n"
                                  "uniform vec4 _Time;\n"
                                  "void main() {}\n");
}

TEST(Material, TakesTheShaderDefaultsAndReadsBackWhatIsSet) {
  Material m(TestShader(), "m");
  // Declared properties exist with their written defaults; the engine's own uniforms are not properties.
  EXPECT_TRUE(m.HasProperty("_Fade"));
  EXPECT_FLOAT_EQ(m.GetFloat("_Fade"), 0.5f);
  EXPECT_TRUE(m.HasProperty("_Froze"));
  EXPECT_EQ(m.GetFloat("_Froze"), 0.0f);
  EXPECT_EQ(m.GetInt("_Steps"), 3);
  EXPECT_EQ(m.GetVector("_Unit"), (Vec4{0.0625f, 0.0625f, 0, 0}));
  EXPECT_EQ(m.color(), Color::White());
  EXPECT_TRUE(m.HasProperty("_Mask"));
  EXPECT_EQ(m.GetTexture("_Mask"), Texture::White());
  EXPECT_FALSE(m.HasProperty("_GlobalTint")) << "no default written: left to the global values";
  EXPECT_FALSE(m.HasProperty("_MainTex"));
  EXPECT_FALSE(m.HasProperty("_Time"));
  EXPECT_FALSE(m.HasProperty("_Angle"));

  // Names and ids reach the same slot.
  const int fade = Shader::PropertyToID("_Fade");
  EXPECT_EQ(fade, mathf::NameHash("_Fade", 5));
  EXPECT_EQ(Shader::PropertyName(fade), "_Fade");
  m.SetFloat(fade, 0.25f);
  EXPECT_FLOAT_EQ(m.GetFloat("_Fade"), 0.25f);
  m.SetColor("_Color", {1, 0, 0, 0.5f});
  EXPECT_EQ(m.GetColor(Shader::PropertyToID("_Color")), (Color{1, 0, 0, 0.5f}));
  EXPECT_EQ(m.GetVector("_Color"), (Vec4{1, 0, 0, 0.5f}));  // colours are vectors
  // Setting a property the shader does not declare adds it.
  m.SetVector("_Pivot", {0.5f, 0, 0, 0});
  EXPECT_TRUE(m.HasProperty("_Pivot"));
  EXPECT_EQ(m.GetVector("_Pivot"), (Vec4{0.5f, 0, 0, 0}));
  m.SetInt("_Steps", 7);
  EXPECT_EQ(m.GetInt("_Steps"), 7);
  EXPECT_FLOAT_EQ(m.GetFloat("_Steps"), 7.0f);  // ints read as floats too
  // Missing values read as zero, never as another property's value.
  EXPECT_EQ(m.GetFloat("_Nope"), 0.0f);
  EXPECT_EQ(m.GetColor("_Nope"), Color::Clear());
  EXPECT_EQ(m.GetTexture("_Nope"), nullptr);

  // A copy is independent.
  Material copy(m);
  copy.SetFloat("_Fade", 1);
  EXPECT_FLOAT_EQ(m.GetFloat("_Fade"), 0.25f);
  EXPECT_FLOAT_EQ(copy.GetFloat("_Fade"), 1.0f);
}

TEST(Material, GlobalValuesAreOneSharedBag) {
  Shader::ClearGlobals();
  Shader::SetGlobalFloat("_GlobalFade", 0.75f);
  Shader::SetGlobalColor("_Tint", {0, 1, 0, 1});
  auto rt = RenderTexture::Create(8, 8);
  Shader::SetGlobalTexture("_EntityMaskTexture", rt);
  EXPECT_FLOAT_EQ(Shader::GetGlobalFloat(Shader::PropertyToID("_GlobalFade")), 0.75f);
  EXPECT_EQ(Shader::GetGlobalColor("_Tint"), (Color{0, 1, 0, 1}));
  EXPECT_EQ(Shader::GetGlobalTexture("_EntityMaskTexture"), rt);
  // Globals are not material values.
  Material m(TestShader());
  EXPECT_FALSE(m.HasProperty("_GlobalFade"));
  Shader::ClearGlobals();
  EXPECT_EQ(Shader::GetGlobalFloat("_GlobalFade"), 0.0f);
}

// The batch lets two materials share a draw only when their values would upload alike.
TEST(Material, ValuesCompareBitForBitAndTexturesByIdentity) {
  const Material base(TestShader(), "m");
  const auto other = Texture::FromRgba(1, 1, {255, 255, 255, 255}, "white copy");
  struct Case {
    const char* what;
    void (*change)(Material&, const std::shared_ptr<Texture>&);
    bool same;
  } cases[] = {
      {"an untouched copy", [](Material&, const std::shared_ptr<Texture>&) {}, true},
      {"a value written back unchanged", [](Material& m, const std::shared_ptr<Texture>&) { m.SetFloat("_Fade", 0.5f); }, true},
      {"another float", [](Material& m, const std::shared_ptr<Texture>&) { m.SetFloat("_Fade", 0.25f); }, false},
      {"-0 where the other has 0", [](Material& m, const std::shared_ptr<Texture>&) { m.SetFloat("_Froze", -0.0f); }, false},
      {"one vector component", [](Material& m, const std::shared_ptr<Texture>&) { m.SetVector("_Unit", {0.0625f, 0.0625f, 0, 1}); }, false},
      {"an int", [](Material& m, const std::shared_ptr<Texture>&) { m.SetInt("_Steps", 4); }, false},
      {"an int where a float was", [](Material& m, const std::shared_ptr<Texture>&) { m.SetInt("_Fade", 0); }, false},
      {"a property more", [](Material& m, const std::shared_ptr<Texture>&) { m.SetVector("_Pivot", {}); }, false},
      {"a texture alike but not the same", [](Material& m, const std::shared_ptr<Texture>& t) { m.SetTexture("_Mask", t); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Material changed(base);
    c.change(changed, other);
    EXPECT_EQ(changed.values().SameValues(base.values()), c.same);
    EXPECT_EQ(base.values().SameValues(changed.values()), c.same);
  }
}


TEST_F(SceneTest, EachRendererCopiesItsSharedMaterialOnFirstWrite) {
  auto shared = std::make_shared<Material>(TestShader(), "Shared");
  SpriteRenderer* a = AddSprite("a", {});
  SpriteRenderer* b = AddSprite("b", {});
  a->SetSharedMaterial(shared);
  b->SetSharedMaterial(shared);
  EXPECT_EQ(a->sharedMaterial(), shared);
  EXPECT_FALSE(a->hasOwnMaterial());

  const std::shared_ptr<Material> own = a->material();
  ASSERT_NE(own, shared);
  EXPECT_EQ(own->name, "Shared (Instance)");
  EXPECT_EQ(own->shader(), shared->shader());
  own->SetFloat("_Fade", 0.9f);
  EXPECT_FLOAT_EQ(a->material()->GetFloat("_Fade"), 0.9f);
  EXPECT_EQ(a->material(), own);            // one instance, not a copy per call
  EXPECT_EQ(a->sharedMaterial(), own);      // and it is what draws
  EXPECT_EQ(a->drawMaterial(), own.get());
  EXPECT_FLOAT_EQ(shared->GetFloat("_Fade"), 0.5f);  // the asset and the other renderer keep theirs
  EXPECT_EQ(b->drawMaterial(), shared.get());

  // A material set as the renderer's own is used as it is (a flash swaps it in and back).
  auto flash = std::make_shared<Material>(TestShader(), "Flash");
  a->SetMaterial(flash);
  EXPECT_EQ(a->material(), flash);
  a->SetMaterial(own);
  EXPECT_EQ(a->material(), own);
  // Setting a shared material drops the instance.
  a->SetSharedMaterial(shared);
  EXPECT_FALSE(a->hasOwnMaterial());
  EXPECT_EQ(a->drawMaterial(), shared.get());

  // Without any material a renderer draws with the default sprite material, and its instance copies it.
  SpriteRenderer* c = AddSprite("c", {});
  ASSERT_NE(c->drawMaterial(), nullptr);
  ASSERT_NE(c->drawMaterial()->shader(), nullptr);
  EXPECT_EQ(c->drawMaterial()->shader()->name(), "Sprites/Default");
  c->material()->SetColor({0, 1, 0, 1});
  EXPECT_EQ(Material::DefaultSprite()->color(), Color::White());
}

// The batch gathers runs of one key only where no pixel can change: past runs whose areas are
// apart, never past one that may draw anywhere, and never reordering runs of one key.
TEST(DrawList, RunsOfOneKeyComeTogetherOnlyPastRunsTheyDoNotTouch) {
  // Unit squares along x: square(k, x) covers [x, x + 1] x [0, 1].
  const auto square = [](int key, float x) { return DrawRun{key, true, x, 0, x + 1, 1}; };
  DrawRun anywhere{3, false, -1, -1, 1, 1};
  struct Case {
    const char* what;
    std::vector<DrawRun> runs;
    std::vector<int> order;
    int window = 32;
  } cases[] = {
      {"apart: both keys gather", {square(0, 0), square(1, 2), square(0, 4), square(1, 6)}, {0, 2, 1, 3}},
      {"the second A lies on the B it would pass", {square(0, 0), square(1, 2), square(0, 2.5f)}, {0, 1, 2}},
      {"touching edges count as meeting", {square(0, 0), square(1, 2), square(0, 3)}, {0, 1, 2}},
      {"a hair apart is apart", {square(0, 0), square(1, 2), square(0, 3.001f)}, {0, 2, 1}},
      {"an A held back holds back the A over it", {square(0, 0), square(1, 2), square(0, 2.5f), square(0, 3.2f)}, {0, 1, 2, 3}},
      {"an A held back does not hold back an A apart from both", {square(0, 0), square(1, 2), square(0, 2.5f), square(0, 8)},
       {0, 3, 1, 2}},
      {"nothing passes a run that may draw anywhere", {square(0, 0), anywhere, square(0, 4)}, {0, 1, 2}},
      {"a run of one key that may draw anywhere stays", {square(0, 0), square(1, 2), DrawRun{0, false, 5, 0, 6, 1}}, {0, 1, 2}},
      {"beyond the window runs stay", {square(0, 0), square(1, 2), square(1, 4), square(0, 6)}, {0, 1, 2, 3}, 2},
      {"an empty run is apart from all", {square(0, 0), DrawRun{1, true, 1e30f, 1e30f, -1e30f, -1e30f}, square(0, 0.5f)}, {0, 2, 1}},
  };
  std::vector<int> order;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OrderForBatching(c.runs, order, c.window);
    EXPECT_EQ(order, c.order);
  }
}

TEST_F(SceneTest, DrawOrderIsLayerThenOrderThenDistanceThenCreation) {
  Camera* cam = AddCamera("cam", {0, 0, -10});
  AddSprite("ui", {0, 0, 0}, "UI", -100);
  AddSprite("entity-front", {0, 0, -1}, "Entity", 0);
  AddSprite("entity-back", {0, 0, 5}, "Entity", 0);
  AddSprite("entity-second", {0, 0, -1}, "Entity", 0);  // same everything: creation order
  AddSprite("entity-order2", {0, 0, 50}, "Entity", 2);
  AddSprite("default-high", {0, 0, 0}, "Default", 30000);
  AddSprite("background", {0, 0, -5}, "Background", 5);
  AddSprite("unknown-layer", {0, 0, 0}, "NoSuchLayer", 30001);  // sorts as Default
  std::vector<DrawItem> items;
  BuildDrawList(*cam, items);
  EXPECT_EQ(Names(items), (std::vector<std::string>{"background", "default-high", "unknown-layer", "entity-back",
                                                    "entity-front", "entity-second", "entity-order2", "ui"}));

  // Distance is along the camera's view: a camera turned round draws the other way.
  cam->transform()->SetPosition({0, 0, 10});
  cam->transform()->SetEulerAngles({0, 180, 0});
  BuildDrawList(*cam, items);
  const auto names = Names(items);
  auto at = [&](const std::string& n) { return std::find(names.begin(), names.end(), n) - names.begin(); };
  EXPECT_LT(at("entity-front"), at("entity-back"));
}

TEST_F(SceneTest, DrawListSkipsWhatCannotBeSeen) {
  Camera* cam = AddCamera("cam", {0, 0, -10});
  const int enemy = ProjectSettings::Get().NameToLayer("Enemy");
  AddSprite("visible", {});
  AddSprite("enemy", {})->gameObject()->SetLayer(enemy);
  AddSprite("disabled", {})->SetEnabled(false);
  AddSprite("inactive", {})->gameObject()->SetActive(false);
  AddSprite("no-sprite", {})->SetSprite(std::shared_ptr<Sprite>());
  GameObject* parent = scene->CreateObject("parent");
  AddSprite("child-of-inactive", {})->gameObject()->SetParent(parent);
  parent->SetActive(false);
  GameObject* textObj = scene->CreateObject("text");
  textObj->AddComponent<TextRenderer>()->text = "";  // empty text draws nothing
  std::vector<DrawItem> items;

  BuildDrawList(*cam, items);
  EXPECT_EQ(Names(items), (std::vector<std::string>{"visible", "enemy"}));

  struct Case {
    int mask;
    std::vector<std::string> expected;
  };
  const Case cases[] = {{0, {}},
                        {1 << enemy, {"enemy"}},
                        {~(1 << enemy), {"visible"}},
                        {1 | (1 << enemy), {"visible", "enemy"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mask);
    cam->cullingMask.value = c.mask;
    BuildDrawList(*cam, items);
    EXPECT_EQ(Names(items), c.expected);
  }
}

// ------------------------------------------------------------------ cameras

TEST_F(SceneTest, CameraConvertsBetweenScreenAndWorld) {
  Screen::SetSize(1920, 1080);
  Screen::SetPixelSize(1920, 1080);
  Camera* cam = AddCamera("cam", {2, 3, -10}, 5);  // 10 units tall, 17.78 wide
  const float halfW = 5 * 1920.0f / 1080.0f;
  struct Case {
    Vec3 screen, world;
  };
  const Case cases[] = {
      {{960, 540, 10}, {2, 3, 0}},
      {{0, 0, 10}, {2 - halfW, -2, 0}},
      {{1920, 1080, 10}, {2 + halfW, 8, 0}},
      {{960, 1080, 4}, {2, 8, -6}},  // z: distance in front of the camera
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.screen.x);
    const Vec3 w = cam->ScreenToWorldPoint(c.screen);
    EXPECT_NEAR(w.x, c.world.x, 1e-3f);
    EXPECT_NEAR(w.y, c.world.y, 1e-3f);
    EXPECT_NEAR(w.z, c.world.z, 1e-3f);
    const Vec3 back = cam->WorldToScreenPoint(w);
    EXPECT_NEAR(back.x, c.screen.x, 1e-2f);
    EXPECT_NEAR(back.y, c.screen.y, 1e-2f);
    EXPECT_NEAR(back.z, c.screen.z, 1e-3f);
  }

  // Screen points stay those of the reference screen however big the window really is; the
  // projection follows the window's shape.
  Screen::SetPixelSize(1280, 720);
  EXPECT_NEAR(cam->ScreenToWorldPoint({1920, 540, 10}).x, 2 + halfW, 1e-3f);
  EXPECT_EQ(cam->pixelHeight(), 720);

  // A viewport on the right half: its own centre is the camera's centre, at half the aspect.
  cam->rect = {0.5f, 0, 0.5f, 1};
  Screen::SetPixelSize(1920, 1080);
  EXPECT_NEAR(cam->aspect(), 960.0f / 1080.0f, 1e-5f);
  EXPECT_NEAR(cam->ScreenToWorldPoint({1440, 540, 10}).x, 2, 1e-3f);
  EXPECT_NEAR(cam->WorldToScreenPoint({2, 3, 0}).x, 1440, 1e-2f);
  cam->rect = {0, 0, 1, 1};

  // A camera with a target texture speaks in the texture's pixels.
  cam->SetTargetTexture(RenderTexture::Create(320, 180));
  EXPECT_EQ(cam->pixelWidth(), 320);
  const Vec3 p = cam->WorldToScreenPoint({2 + halfW, 8, 0});
  EXPECT_NEAR(p.x, 320, 1e-2f);
  EXPECT_NEAR(p.y, 180, 1e-2f);
  cam->SetTargetTexture(nullptr);

  // A camera rolled 90 degrees: screen right is world up.
  cam->transform()->SetEulerAngles({0, 0, 90});
  const Vec3 right = cam->ScreenToWorldPoint({1920, 540, 10});
  EXPECT_NEAR(right.x, 2, 1e-3f);
  EXPECT_NEAR(right.y, 3 + halfW, 1e-3f);

  // The projection puts the view's corners at the clip-space corners.
  cam->transform()->SetEulerAngles({0, 0, 0});
  const Mat4 vp = cam->projectionMatrix() * cam->worldToCameraMatrix();
  const Vec3 corner = vp.MultiplyPoint({2 + halfW, 8, 0});
  EXPECT_NEAR(corner.x, 1, 1e-4f);
  EXPECT_NEAR(corner.y, 1, 1e-4f);
  EXPECT_GT(corner.z, -1);
  EXPECT_LT(corner.z, 1);
}

TEST_F(SceneTest, MainCameraIsTheFirstEnabledOneTaggedMainCamera) {
  EXPECT_EQ(Camera::main(), nullptr);
  Camera* untagged = AddCamera("plain", {});
  Camera* disabled = AddCamera("disabled", {});
  disabled->gameObject()->SetTag("MainCamera");
  disabled->SetEnabled(false);
  Camera* inactive = AddCamera("inactive", {});
  inactive->gameObject()->SetTag("MainCamera");
  inactive->gameObject()->SetActive(false);
  EXPECT_EQ(Camera::main(), nullptr);
  Camera* first = AddCamera("first", {});
  first->gameObject()->SetTag("MainCamera");
  Camera* second = AddCamera("second", {});
  second->gameObject()->SetTag("MainCamera");
  EXPECT_EQ(Camera::main(), first);
  first->SetEnabled(false);
  EXPECT_EQ(Camera::main(), second);

  // Drawing order among cameras: depth, then creation.
  untagged->depth = 5;
  second->depth = -1;
  const auto all = Camera::allCameras();
  EXPECT_EQ(all, (std::vector<Camera*>{second, untagged}));
}

TEST_F(SceneTest, CameraAndRendererFieldsLoadFromContent) {
  const Json j = Json::parse(R"({"name": "o", "components": [
    {"type": "Camera", "orthographicSize": 10, "backgroundColor": "#102030", "clearFlags": "Nothing",
     "cullingMask": ["Default", "Enemy"], "depth": 2, "rect": [0, 0, 0.5, 1]},
    {"type": "SpriteRenderer", "sprite": "demo/box", "color": [1, 0, 0, 0.5], "flipX": true,
     "sortingLayerName": "Entity", "sortingOrder": 3, "material": "Sprites/Default"},
    {"type": "TextRenderer", "text": "免疫", "fontSize": 24, "anchor": "LowerLeft", "alignment": "Right",
     "sortingLayerName": "UI"}]})");
  LoadContext ctx("test.json");
  std::unique_ptr<GameObject> loaded = SceneLoader::BuildTemplate(j, ctx);
  // A copy carries every field (templates instantiate through the same tables).
  std::unique_ptr<GameObject> o = SceneLoader::CloneTree(loaded.get());
  auto* cam = o->GetComponent<Camera>();
  auto* sr = o->GetComponent<SpriteRenderer>();
  auto* tr = o->GetComponent<TextRenderer>();
  ASSERT_TRUE(cam && sr && tr);
  EXPECT_EQ(cam->orthographicSize, 10);
  EXPECT_EQ(cam->clearFlags, CameraClearFlags::Nothing);
  EXPECT_EQ(cam->cullingMask.value, 1 | (1 << ProjectSettings::Get().NameToLayer("Enemy")));
  EXPECT_EQ(cam->depth, 2);
  EXPECT_EQ(cam->rect, (Vec4{0, 0, 0.5f, 1}));
  ASSERT_NE(sr->sprite(), nullptr);
  EXPECT_EQ(sr->sprite()->name, "demo/box");
  EXPECT_TRUE(sr->flipX);
  EXPECT_EQ(sr->sortingLayerName, "Entity");
  EXPECT_EQ(sr->sortingOrder, 3);
  EXPECT_EQ(sr->color, (Color{1, 0, 0, 0.5f}));
  EXPECT_EQ(sr->drawMaterial()->shader()->name(), "Sprites/Default");
  EXPECT_EQ(tr->text, "免疫");
  EXPECT_EQ(tr->anchor, TextAnchor::LowerLeft);
  EXPECT_EQ(tr->alignment, TextAlignment::Right);
  EXPECT_EQ(tr->sortingLayerName, "UI");
}

// ------------------------------------------------------------------ text

TEST(Text, ChineseWordsRasteriseWithRealGlyphs) {
  Content::SetRoot(kSourceContent);
  ASSERT_FALSE(Font::Path().empty()) << "no font: install fonts-wqy-microhei";
  for (const char* word : {"免疫", "融化", "蒸发", "引擎演示 EngineDemo"}) {
    SCOPED_TRACE(word);
    EXPECT_TRUE(Font::HasGlyphs(word));
    auto t = Font::Rasterize(word, 32, TextAlignment::Center);
    ASSERT_NE(t, nullptr);
    EXPECT_GT(t->width(), 40);
    EXPECT_GE(t->height(), 32);
    int inked = 0;
    for (int y = 0; y < t->height(); ++y)
      for (int x = 0; x < t->width(); ++x) inked += t->GetPixel(x, y).a > 0.5f;
    EXPECT_GT(inked, 50);
    EXPECT_EQ(Font::Rasterize(word, 32, TextAlignment::Center), t);  // one texture per string
  }
  // Two lines stack: twice the line height.
  auto one = Font::Rasterize("免疫", 20, TextAlignment::Left);
  auto two = Font::Rasterize("免疫\n融化", 20, TextAlignment::Left);
  EXPECT_EQ(two->height(), 2 * one->height());
  EXPECT_EQ(two->height(), 2 * Font::LineHeight(20));
}

TEST(Text, AnchorPlacesTheBoxOnTheObject) {
  TextRenderer t;
  t.characterSize = 1;  // one raster pixel = 1/16 unit: a 32x16 box is 2 x 1 units
  struct Case {
    TextAnchor a;
    Vec4 box;
  };
  const Case cases[] = {{TextAnchor::MiddleCenter, {-1, -0.5f, 1, 0.5f}},
                        {TextAnchor::LowerLeft, {0, 0, 2, 1}},
                        {TextAnchor::UpperRight, {-2, -1, 0, 0}},
                        {TextAnchor::MiddleLeft, {0, -0.5f, 2, 0.5f}},
                        {TextAnchor::LowerCenter, {-1, 0, 1, 1}}};
  for (const Case& c : cases) {
    t.anchor = c.a;
    EXPECT_EQ(t.LocalBox(32, 16), c.box) << int(c.a);
  }
}

TEST(Text, MeasuredWidthIsTheWidthOfTheRasterisedText) {
  Content::SetRoot(kSourceContent);
  ASSERT_FALSE(Font::Path().empty()) << "no font: install fonts-wqy-microhei";
  // What word wrap relies on: the measure is the texture's width, per line, at every size.
  for (const char* text : {"免疫", "a", "引擎演示 EngineDemo", "短\n长长的一行文字", "两行\n",
                           "长长的一行文字\r\n短", "短\r\n\r\n长长的一行文字"}) {
    for (int size : {12, 32, 61}) {
      SCOPED_TRACE(std::string(text) + " @" + std::to_string(size));
      auto t = Font::Rasterize(text, size, TextAlignment::Left);
      ASSERT_NE(t, nullptr);
      EXPECT_EQ(Font::MeasureWidth(text, size), t->width());
    }
  }
  EXPECT_EQ(Font::MeasureWidth("短\n长长的一行文字", 32), Font::MeasureWidth("长长的一行文字", 32)) << "the widest line";
  EXPECT_GT(Font::MeasureWidth("免疫免疫", 32), Font::MeasureWidth("免疫", 32) * 3 / 2) << "longer text is wider";
  EXPECT_GT(Font::MeasureWidth("免疫", 64), Font::MeasureWidth("免疫", 32) * 3 / 2) << "a bigger size is wider";
  EXPECT_EQ(Font::MeasureWidth("", 32), 0);
  EXPECT_EQ(Font::MeasureWidth("\n", 32), 0);
  EXPECT_EQ(Font::MeasureWidth("免疫", 0), 0);
}

// ------------------------------------------------------------------ headless

TEST_F(SceneTest, HeadlessRunsMakeNoGlCall) {
  ASSERT_FALSE(Graphics::available());
  const bool hadRenderSystem = World::Get().GetSystem<RenderSystem>() != nullptr;  // a window test ran first
  platform::HeadlessBackend b;
  EXPECT_EQ(b.Init(), "");
  if (!hadRenderSystem) {
    EXPECT_EQ(World::Get().GetSystem<RenderSystem>(), nullptr) << "headless registers no render system";
  }
  EXPECT_TRUE(b.headless());
  EXPECT_FLOAT_EQ(b.FrameDelta(), 1.0f / 60.0f);
  EXPECT_FLOAT_EQ(b.FrameDelta(), 1.0f / 60.0f);
  EXPECT_FALSE(b.SaveScreenshot("/tmp/never.png").empty());

  Camera* cam = AddCamera("cam", {0, 0, -10});
  auto rt = RenderTexture::Create(16, 16);
  cam->SetTargetTexture(rt);
  AddSprite("s", {});
  GameObject* label = scene->CreateObject("label");
  label->AddComponent<TextRenderer>()->text = "免疫";
  World::Get().RunFrames(3);
  EXPECT_FALSE(cam->Render());
  EXPECT_FALSE(rt->Create());
  EXPECT_FALSE(rt->IsCreated());
  EXPECT_FALSE(Graphics::Blit(sheet.get(), rt.get()));
  const TexturedQuad quad;
  EXPECT_FALSE(Graphics::DrawQuads({&quad, 1}, Mat4{}));
  std::vector<uint8_t> px;
  EXPECT_FALSE(Graphics::ReadPixels(rt.get(), 0, 0, 1, 1, px));
  EXPECT_EQ(Graphics::screenTarget(), nullptr);
  EXPECT_EQ(sheet->gpu.name, 0u);  // never uploaded
  EXPECT_EQ(rt->framebuffer.name, 0u);
}

// ------------------------------------------------------------------ pixels (needs a display)


constexpr Color kRed{1, 0, 0, 1}, kBlue{0, 0, 1, 1}, kGreen{0, 1, 0, 1}, kBack{0.1f, 0.2f, 0.3f, 1};

TEST_F(GlTest, SpriteLandsWhereTheCameraSaysInARenderTexture) {
  // 16 texels per unit on a 10-unit-tall view: 160x90 texels, one sprite texel per target pixel.
  Camera* cam = AddCamera("cam", {0, 0, -10}, 45.0f / 16);
  cam->backgroundColor = kBack;
  cam->SetTargetTexture(RenderTexture::Create(160, 90, 24, RenderTextureFormat::RGBA8, "target"));
  Place("red", Solid(kRed, kRed), {2, 1, 0});
  ASSERT_TRUE(cam->Render());

  EXPECT_TRUE(Near(At(cam, {2, 1, 0}), kRed)) << Str(At(cam, {2, 1, 0}));
  EXPECT_TRUE(Near(At(cam, {2.45f, 1.45f, 0}), kRed));
  EXPECT_TRUE(Near(At(cam, {2.55f, 1, 0}), kBack)) << "the sprite is exactly 1 unit wide";
  EXPECT_TRUE(Near(At(cam, {-2, -1, 0}), kBack));
  EXPECT_TRUE(Near(Graphics::ReadPixel(cam->targetTexture(), 0, 0), kBack));
  // The sprite covers exactly 16x16 target pixels.
  std::vector<uint8_t> px;
  ASSERT_TRUE(Graphics::ReadPixels(cam->targetTexture(), 0, 0, 160, 90, px));
  int red = 0;
  for (size_t i = 0; i < px.size(); i += 4) red += px[i] > 200 && px[i + 1] < 50;
  EXPECT_EQ(red, 256);
}

TEST_F(GlTest, OrderFlipsMirroringTintAndCullingShowInPixels) {
  Camera* cam = AddCamera("cam", {0, 0, -10}, 45.0f / 16);
  cam->backgroundColor = kBack;
  cam->SetTargetTexture(RenderTexture::Create(160, 90));
  // Two overlapping sprites: the higher order wins though it was made first.
  Place("top", Solid(kGreen, kGreen), {-3, 0, 0}, 1);
  Place("under", Solid(kRed, kRed), {-3, 0, 0}, 0);
  // Left half red, right half blue: plain, flipped, mirrored by negative scale, both (cancels).
  Place("plain", Solid(kRed, kBlue), {-1, 2, 0});
  Place("flipped", Solid(kRed, kBlue), {1, 2, 0})->flipX = true;
  Place("mirrored", Solid(kRed, kBlue), {3, 2, 0})->transform()->SetLocalScale({-1, 1, 1});
  SpriteRenderer* both = Place("both", Solid(kRed, kBlue), {-1, -2, 0});
  both->flipX = true;
  both->transform()->SetLocalScale({-1, 1, 1});
  // Top rows of the image show at the top; flipY turns it over.
  Place("upright", Solid(kRed, kBlue, {0.5f, 0.5f}, true), {-5, 2, 0});
  Place("upside-down", Solid(kRed, kBlue, {0.5f, 0.5f}, true), {-3, 2, 0})->flipY = true;
  // Rotated 180 degrees about y (a bar turned round) mirrors too.
  Place("turned", Solid(kRed, kBlue), {1, -2, 0})->transform()->SetEulerAngles({0, 180, 0});
  // A white sprite tinted by its colour and by its own material's _Color.
  SpriteRenderer* tinted = Place("tinted", Solid(Color::White(), Color::White()), {3, -2, 0});
  tinted->color = {1, 1, 0, 1};
  tinted->material()->SetColor({0, 1, 1, 1});  // yellow x cyan = green
  // On a layer the camera does not draw.
  SpriteRenderer* hidden = Place("hidden", Solid(kRed, kRed), {-5, -2, 0});
  hidden->gameObject()->SetLayer(ProjectSettings::Get().NameToLayer("Enemy"));
  cam->cullingMask.value &= ~(1 << ProjectSettings::Get().NameToLayer("Enemy"));
  ASSERT_TRUE(cam->Render());

  struct Case {
    const char* what;
    Vec3 at;
    Color expected;
  };
  const Case cases[] = {
      {"order", {-3, 0, 0}, kGreen},
      {"upright top", {-5, 2.25f, 0}, kRed},        {"upright bottom", {-5, 1.75f, 0}, kBlue},
      {"upside-down top", {-3, 2.25f, 0}, kBlue},   {"upside-down bottom", {-3, 1.75f, 0}, kRed},
      {"plain left", {-1.25f, 2, 0}, kRed},   {"plain right", {-0.75f, 2, 0}, kBlue},
      {"flip left", {0.75f, 2, 0}, kBlue},    {"flip right", {1.25f, 2, 0}, kRed},
      {"mirror left", {2.75f, 2, 0}, kBlue},  {"mirror right", {3.25f, 2, 0}, kRed},
      {"both left", {-1.25f, -2, 0}, kRed},   {"both right", {-0.75f, -2, 0}, kBlue},
      {"turned left", {0.75f, -2, 0}, kBlue}, {"turned right", {1.25f, -2, 0}, kRed},
      {"tint", {3, -2, 0}, kGreen},
      {"culled", {-5, -2, 0}, kBack},
  };
  for (const Case& c : cases) {
    const Color got = At(cam, c.at);
    EXPECT_TRUE(Near(got, c.expected)) << c.what << ": " << Str(got);
  }
}

struct FocusProbe : Component {
  VEL_COMPONENT(FocusProbe, Component)
 public:
  void OnApplicationFocus(bool f) override { seen.push_back(f); }
  std::vector<bool> seen;
};
VEL_REGISTER_COMPONENT(FocusProbe);

TEST_F(GlTest, WindowBackendForwardsFocusAndQuitAndPacesFrames) {
  auto* probe = scene->CreateObject("probe")->AddComponent<FocusProbe>();
  for (Uint8 ev : {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED}) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = ev;
    e.window.windowID = SDL_GetWindowID(backend.window());
    ASSERT_EQ(SDL_PushEvent(&e), 1);
  }
  backend.PollEvents();
  EXPECT_EQ(probe->seen, (std::vector<bool>{false, true}));
  EXPECT_FALSE(backend.QuitRequested());
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  backend.PollEvents();
  EXPECT_TRUE(backend.QuitRequested());

  // With a target of 40 frames per second no frame is shorter than 1/40 s.
  Time::SetTargetFrameRate(40);
  EXPECT_FLOAT_EQ(backend.FrameDelta(), 1.0f / 60.0f);  // the first frame has no real start
  for (int i = 0; i < 3; ++i) EXPECT_GE(backend.FrameDelta(), 0.0245f);
  Time::SetTargetFrameRate(-1);
}

TEST_F(GlTest, QuadsSharingTextureAndMaterialGoOutInOneDraw) {
  Camera* cam = AddCamera("cam", {0, 0, -10}, 5);
  cam->SetTargetTexture(RenderTexture::Create(64, 36));
  auto a = Solid(kRed, kRed), b = Solid(kBlue, kBlue);
  for (int i = 0; i < 20; ++i) Place('a' + std::to_string(i), a, {float(i % 5), float(i / 5), 0});
  World::Get().RunFrames(1);
  EXPECT_EQ(Graphics::drawCallsLastFrame(), 1);
  // Another texture sorted between them splits the run: a, b, a.
  for (int i = 0; i < 3; ++i) Place("late-a" + std::to_string(i), a, {0, 0, 0}, 2);
  Place("b", b, {0, 0, 0}, 1);
  World::Get().RunFrames(1);
  EXPECT_EQ(Graphics::drawCallsLastFrame(), 3);
}

// Damage numbers and their shadows interleave two textures in the sorting order: those apart go
// out in one draw per texture, and where they meet the later one still shows on top.
TEST_F(GlTest, InterleavedTexturesApartGatherIntoOneDrawEach) {
  Camera* cam = AddCamera("cam", {0, 0, -10}, 45.0f / 16);  // 16 pixels per unit, 160 x 90
  cam->backgroundColor = kBack;
  cam->SetTargetTexture(RenderTexture::Create(160, 90));
  auto red = Solid(kRed, kRed), blue = Solid(kBlue, kBlue);
  // Seven unit squares along the view, 0.4 units apart, their sorting orders alternating red,
  // blue, red...
  const auto rowAt = [](int i) { return Vec3{-4.2f + 1.4f * float(i), -1.5f, 0}; };
  for (int i = 0; i < 7; ++i) Place("n" + std::to_string(i), i % 2 ? blue : red, rowAt(i), i);
  World::Get().RunFrames(1);
  EXPECT_EQ(Graphics::drawCallsLastFrame(), 2);
  for (int i = 0; i < 7; ++i) EXPECT_TRUE(Near(At(cam, rowAt(i)), i % 2 ? kBlue : kRed)) << i;

  // A blue square over a red one, then a red one over that blue: the order shows in the pixels.
  Place("under", red, {0, 1.5f, 0}, 20);
  Place("middle", blue, {0.5f, 1.5f, 0}, 21);
  Place("top", red, {1, 1.5f, 0}, 22);
  World::Get().RunFrames(1);
  EXPECT_EQ(Graphics::drawCallsLastFrame(), 3) << "the row's reds with the lowest red, its blues with the blue, the top red";
  EXPECT_TRUE(Near(At(cam, {-0.35f, 1.5f, 0}), kRed));
  EXPECT_TRUE(Near(At(cam, {0.25f, 1.5f, 0}), kBlue)) << "blue over the first red";
  EXPECT_TRUE(Near(At(cam, {0.75f, 1.5f, 0}), kRed)) << "the last red over blue";
  EXPECT_TRUE(Near(At(cam, {1.35f, 1.5f, 0}), kRed));
}

TEST_F(GlTest, UniformsComeFromTheMaterialThenTheGlobalValues) {
  Camera* cam = AddCamera("cam", {0, 0, -10}, 45.0f / 16);
  cam->backgroundColor = kBack;
  cam->SetTargetTexture(RenderTexture::Create(160, 90));
  auto base = Shader::LoadAsset("Sprites/Default");
  ASSERT_NE(base, nullptr);
  auto shader = std::make_shared<Shader>("Test/GlobalTint", base->vertexSource(),
                                         "#version 330 core\n"
                                         "in vec2 v_uv;\n"
                                         "uniform sampler2D _MainTex;\n"
                                         "uniform vec4 _GlobalTint;\n"
                                         "uniform float _Boost; // = 0\n"
                                         "out vec4 fragColor;\n"
                                         "void main() { fragColor = texture(_MainTex, v_uv) * _GlobalTint + vec4(_Boost, 0, 0, 0); }\n");
  SpriteRenderer* a = Place("a", Solid(Color::White(), Color::White()), {-2, 0, 0});
  SpriteRenderer* b = Place("b", Solid(Color::White(), Color::White()), {2, 0, 0});
  a->SetSharedMaterial(std::make_shared<Material>(shader, "tint"));
  b->SetSharedMaterial(a->sharedMaterial());
  Shader::SetGlobalColor("_GlobalTint", kGreen);
  b->material()->SetColor("_GlobalTint", kBlue);  // b's own value wins over the global one
  ASSERT_TRUE(cam->Render());
  EXPECT_TRUE(Near(At(cam, {-2, 0, 0}), kGreen)) << Str(At(cam, {-2, 0, 0}));
  EXPECT_TRUE(Near(At(cam, {2, 0, 0}), kBlue)) << Str(At(cam, {2, 0, 0}));
  // A changed global shows on the next draw; a material float reaches its uniform.
  Shader::SetGlobalColor("_GlobalTint", {0, 0, 0, 1});
  b->material()->SetFloat("_Boost", 1);
  ASSERT_TRUE(cam->Render());
  EXPECT_TRUE(Near(At(cam, {-2, 0, 0}), {0, 0, 0, 1})) << Str(At(cam, {-2, 0, 0}));
  EXPECT_TRUE(Near(At(cam, {2, 0, 0}), {1, 0, 1, 1})) << Str(At(cam, {2, 0, 0}));
  Shader::ClearGlobals();
}

// Bodies hold material instances of their own: those holding the same values draw together, and
// one whose values differ still shows its own.
TEST_F(GlTest, MaterialInstancesHoldingTheSameValuesShareADraw) {
  Camera* cam = AddCamera("cam", {0, 0, -10}, 45.0f / 16);
  cam->backgroundColor = kBack;
  cam->SetTargetTexture(RenderTexture::Create(160, 90));
  auto base = Shader::LoadAsset("Sprites/Default");
  ASSERT_NE(base, nullptr);
  auto shader = std::make_shared<Shader>("Test/Tint", base->vertexSource(),
                                         "#version 330 core\n"
                                         "in vec2 v_uv;\n"
                                         "uniform sampler2D _MainTex;\n"
                                         "uniform vec4 _Tint; // = (0, 1, 0, 1)\n"
                                         "out vec4 fragColor;\n"
                                         "void main() { fragColor = texture(_MainTex, v_uv) * _Tint; }\n");
  const auto shared = std::make_shared<Material>(shader, "tint");
  const auto white = Solid(Color::White(), Color::White());
  std::vector<SpriteRenderer*> bodies;
  // Overlapping, so that only their values can let them share draws.
  for (int i = 0; i < 5; ++i) {
    SpriteRenderer* r = Place("body" + std::to_string(i), white, {-1.6f + 0.8f * float(i), 0, 0});
    r->SetSharedMaterial(shared);
    r->material()->SetColor("_Tint", kGreen);  // an instance of its own, the same value
    bodies.push_back(r);
  }
  World::Get().RunFrames(1);
  EXPECT_EQ(Graphics::drawCallsLastFrame(), 1);
  for (SpriteRenderer* r : bodies) EXPECT_TRUE(Near(At(cam, r->transform()->position()), kGreen));

  bodies[2]->material()->SetColor("_Tint", kBlue);
  World::Get().RunFrames(1);
  EXPECT_EQ(Graphics::drawCallsLastFrame(), 3) << "the odd one splits the run";
  for (size_t i = 0; i < bodies.size(); ++i) {
    const Color c = At(cam, bodies[i]->transform()->position());
    EXPECT_TRUE(Near(c, i == 2 ? kBlue : kGreen)) << i << " " << Str(c);
  }
}

TEST_F(GlTest, FrameComposesCamerasToTheScreenAndScreenshotsIt) {
  // The main camera clears blue and draws a red sprite; a second camera on the right half, drawn
  // later, clears green. A translucent sprite blends over the background.
  Camera* main = AddCamera("main", {0, 0, -10}, 5);
  main->gameObject()->SetTag("MainCamera");
  main->backgroundColor = kBlue;
  Camera* overlay = AddCamera("overlay", {100, 0, -10}, 5);
  overlay->depth = 1;
  overlay->rect = {0.5f, 0, 0.5f, 1};
  overlay->backgroundColor = kGreen;
  SpriteRenderer* red = Place("red", Solid(kRed, kRed), {-4, 0, 0});
  red->transform()->SetLocalScale({2, 2, 1});
  Place("ghost", Solid({1, 1, 1, 0.5f}, {1, 1, 1, 0.5f}), {-4, 3, 0});
  // Chinese world text draws pixels of its colour.
  GameObject* label = scene->CreateObject("label");
  label->transform()->SetPosition({-4, -3, 0});
  auto* text = label->AddComponent<TextRenderer>();
  text->text = "免疫";
  text->color = {1, 1, 0, 1};
  text->fontSize = 32;
  text->characterSize = 1;
  World::Get().RunFrames(2);

  RenderTexture* screen = Graphics::screenTarget();
  ASSERT_NE(screen, nullptr);
  ASSERT_EQ(screen->width(), Screen::pixelWidth());
  const int w = screen->width(), h = screen->height();
  auto screenAt = [&](Vec3 world) {
    const Vec3 s = main->WorldToScreenPoint(world);  // screen points, scaled to real pixels
    return Graphics::ReadPixel(nullptr, int(s.x * w / Screen::width()), int(s.y * h / Screen::height()));
  };
  EXPECT_TRUE(Near(screenAt({-4, 0, 0}), kRed)) << Str(screenAt({-4, 0, 0}));
  EXPECT_TRUE(Near(screenAt({-4, 3, 0}), {0.5f, 0.5f, 1, 1}, 0.03f)) << Str(screenAt({-4, 3, 0}));
  EXPECT_TRUE(Near(Graphics::ReadPixel(nullptr, 2, 2), kBlue));
  EXPECT_TRUE(Near(Graphics::ReadPixel(nullptr, w - 3, h - 3), kGreen)) << "the later camera's viewport";
  int yellow = 0;
  std::vector<uint8_t> px;
  ASSERT_TRUE(Graphics::ReadPixels(nullptr, 0, 0, w / 2, h, px));
  for (size_t i = 0; i < px.size(); i += 4) yellow += px[i] > 200 && px[i + 1] > 200 && px[i + 2] < 80;
  EXPECT_GT(yellow, 30) << "the text drew";
  EXPECT_GT(Graphics::drawCallsLastFrame(), 0);

  const fs::path shot = fs::temp_directory_path() / ("vellorin-shot-" + std::to_string(::getpid()) + ".png");
  ASSERT_EQ(backend.SaveScreenshot(shot.string()), "");
  SDL_Surface* loaded = IMG_Load(shot.string().c_str());
  ASSERT_NE(loaded, nullptr);
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  EXPECT_EQ(rgba->w, w);
  EXPECT_EQ(rgba->h, h);
  auto png = [&](int x, int y) {  // PNG rows run top-down
    const auto* p = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch + x * 4;
    return Color{p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
  };
  EXPECT_TRUE(Near(png(2, h - 3), kBlue));   // bottom-left
  EXPECT_TRUE(Near(png(w - 3, 2), kGreen));  // top-right
  SDL_FreeSurface(rgba);
  SDL_FreeSurface(loaded);
  fs::remove(shot);
  EXPECT_NE(backend.SaveScreenshot("/nonexistent-dir/x.png"), "");
}

TEST_F(GlTest, RenderTexturesFeedMaterialsAndBlits) {
  // A camera draws red into a small texture; the texture is then drawn as a sprite by another camera.
  Camera* pixelCam = AddCamera("pixel", {50, 0, -10}, 1);
  pixelCam->backgroundColor = kRed;
  auto rt = RenderTexture::Create(8, 8, 24, RenderTextureFormat::RGBA8, "small");
  pixelCam->SetTargetTexture(rt);
  pixelCam->SetEnabled(false);  // drawn on request only
  ASSERT_TRUE(pixelCam->Render());
  EXPECT_TRUE(Near(Graphics::ReadPixel(rt.get(), 4, 4), kRed));

  Camera* cam = AddCamera("cam", {0, 0, -10}, 45.0f / 16);
  cam->backgroundColor = kBack;
  cam->SetTargetTexture(RenderTexture::Create(160, 90));
  Place("plane", Sprite::Create(rt, 0, 0, 8, 8, {0.5f, 0.5f}, 8), {0, 0, 0});
  ASSERT_TRUE(cam->Render());
  EXPECT_TRUE(Near(At(cam, {0, 0, 0}), kRed));

  // A blit copies a texture over a whole target.
  auto dest = RenderTexture::Create(4, 4);
  ASSERT_TRUE(Graphics::Blit(rt.get(), dest.get()));
  EXPECT_TRUE(Near(Graphics::ReadPixel(dest.get(), 3, 3), kRed));
  // Resizing re-makes the target.
  dest->Resize(6, 6);
  EXPECT_FALSE(dest->IsCreated());
  EXPECT_TRUE(dest->Create());
  EXPECT_TRUE(dest->IsCreated());
}

// Quads in target pixels: corners (x0, y0)-(x1, y1), counter-clockwise from the bottom-left, with
// the whole texture.
TexturedQuad PixelQuad(float x0, float y0, float x1, float y1, Color c, const Texture* tex = nullptr) {
  TexturedQuad q;
  q.texture = tex;
  q.vertices = {TexturedVertex{{x0, y0, 0}, {0, 0}, c}, TexturedVertex{{x1, y0, 0}, {1, 0}, c},
                TexturedVertex{{x1, y1, 0}, {1, 1}, c}, TexturedVertex{{x0, y1, 0}, {0, 1}, c}};
  return q;
}

// Counts the pixels of a block that are near a colour.
int CountNear(const std::vector<uint8_t>& rgba, int stride, int x0, int y0, int x1, int y1, Color c) {
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const uint8_t* p = &rgba[(size_t(y) * stride + x) * 4];
      n += Near({p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f}, c);
    }
  return n;
}

TEST_F(GlTest, DrawQuadsPutPixelsAtTheirCornersWithUvsScissorAndBlending) {
  auto rt = RenderTexture::Create(64, 64, 24, RenderTextureFormat::RGBA8, "quads");
  Graphics::SetRenderTarget(rt.get());
  Graphics::Clear(kBack);
  const Mat4 pixels = Mat4::Ortho(0, 64, 0, 64, -1, 1);
  // PNG-order rows: the top half green, the bottom half blue.
  std::vector<uint8_t> rows;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x)
      for (uint8_t v : y < 8 ? std::array<uint8_t, 4>{0, 255, 0, 255} : std::array<uint8_t, 4>{0, 0, 255, 255}) rows.push_back(v);
  auto split = Texture::FromRgba(16, 16, std::move(rows), "split");
  split->filterMode = FilterMode::Point;

  TexturedQuad clockwise = PixelQuad(44, 4, 60, 20, Color::White(), split.get());
  std::swap(clockwise.vertices[1], clockwise.vertices[3]);  // the other winding: still drawn
  const TexturedQuad quads[] = {
      PixelQuad(4, 4, 20, 20, kRed),                          // no texture: the vertex colour
      PixelQuad(24, 4, 40, 20, Color::White(), split.get()),  // v = 0 is the texture's bottom
      clockwise,
      PixelQuad(4, 24, 20, 40, {1, 1, 1, 0.5f}),  // blends over the background
  };
  ASSERT_TRUE(Graphics::DrawQuads(quads, pixels));
  // A scissor box keeps a big quad to its 10 x 10 pixels.
  const Vec4 box{30, 30, 10, 10};
  const TexturedQuad big = PixelQuad(24, 24, 60, 60, kGreen);
  ASSERT_TRUE(Graphics::DrawQuads({&big, 1}, pixels, nullptr, &box));
  // A material's _Color multiplies, as it does for sprites.
  Material tinted(*Material::DefaultSprite());
  tinted.SetColor(kBlue);
  const TexturedQuad white = PixelQuad(4, 44, 20, 60, Color::White());
  ASSERT_TRUE(Graphics::DrawQuads({&white, 1}, pixels, &tinted));
  Graphics::SetRenderTarget(nullptr);

  std::vector<uint8_t> px;
  ASSERT_TRUE(Graphics::ReadPixels(rt.get(), 0, 0, 64, 64, px));
  struct Case {
    const char* what;
    int x0, y0, x1, y1;
    Color colour;
    int count;
  };
  const Case cases[] = {
      {"plain quad, exactly its pixels", 0, 0, 22, 22, kRed, 256},
      {"textured top", 24, 12, 40, 20, kGreen, 128},
      {"textured bottom", 24, 4, 40, 12, kBlue, 128},
      {"other winding top", 44, 12, 60, 20, kGreen, 128},
      {"other winding bottom", 44, 4, 60, 12, kBlue, 128},
      {"blended", 4, 24, 20, 40, {0.55f, 0.6f, 0.65f, 1}, 256},
      {"scissored", 22, 22, 62, 62, kGreen, 100},
      {"inside the box", 30, 30, 40, 40, kGreen, 100},
      {"material colour", 4, 44, 20, 60, kBlue, 256},
  };
  for (const Case& c : cases) EXPECT_EQ(CountNear(px, 64, c.x0, c.y0, c.x1, c.y1, c.colour), c.count) << c.what;
}

// Unsubscribes a test's handlers whatever way the test ends.
struct HookGuard {
  ~HookGuard() {
    Graphics::beforeCamerasRendered.UnsubscribeOwner(this);
    Graphics::afterCamerasRendered.UnsubscribeOwner(this);
    Camera::beginCameraRendering.UnsubscribeOwner(this);
  }
};

TEST_F(GlTest, ScreenOverlayHooksWrapTheCamerasAndBatchPerTexture) {
  Camera* cam = AddCamera("main", {0, 0, -10}, 5);
  cam->backgroundColor = kBlue;
  World::Get().RunFrames(1);
  const int cameraDraws = Graphics::drawCallsLastFrame();

  HookGuard guard;
  std::vector<std::string> order;
  auto red = Texture::FromRgba(1, 1, {255, 0, 0, 255}, "red");
  auto green = Texture::FromRgba(1, 1, {0, 255, 0, 255}, "green");
  Graphics::beforeCamerasRendered.Subscribe([&] { order.push_back("before"); }, &guard);
  Camera::beginCameraRendering.Subscribe([&](Camera*) { order.push_back("camera"); }, &guard);
  Graphics::afterCamerasRendered.Subscribe(
      [&] {
        order.push_back("after");
        // Clip space straight through: the left half of whatever is bound, red below green.
        const TexturedQuad quads[] = {PixelQuad(-1, -1, 0, -0.5f, Color::White(), red.get()),
                                      PixelQuad(-1, -0.5f, 0, 0, Color::White(), red.get()),
                                      PixelQuad(-1, 0, 0, 1, Color::White(), green.get())};
        Graphics::DrawQuads(quads, Mat4{});
      },
      &guard);
  World::Get().RunFrames(1);

  EXPECT_EQ(order, (std::vector<std::string>{"before", "camera", "after"}));
  EXPECT_EQ(Graphics::drawCallsLastFrame(), cameraDraws + 2) << "the two red quads go out together";
  const int w = Graphics::screenTarget()->width(), h = Graphics::screenTarget()->height();
  EXPECT_TRUE(Near(Graphics::ReadPixel(nullptr, w / 4, h / 8), kRed)) << "over the whole screen target, after the camera";
  EXPECT_TRUE(Near(Graphics::ReadPixel(nullptr, w / 4, h * 7 / 8), kGreen));
  EXPECT_TRUE(Near(Graphics::ReadPixel(nullptr, w * 3 / 4, h / 2), kBlue));
}

}  // namespace
