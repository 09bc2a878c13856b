// What a player saw at the end of the windowed run of tests/runs/feedback-hit.json: the screenshot
// and the state dump of that same frame (paths in VELLORIN_FEEDBACK_SHOT and
// VELLORIN_FEEDBACK_DUMP; CI makes them under Xvfb). Every damage number alive in the dump is drawn
// where the camera puts it, and the struck dummy's bar shows its fill and its pale trailing fill.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

namespace {

struct Shot {
  SDL_Surface* s = nullptr;
  ~Shot() { SDL_FreeSurface(s); }
  [[nodiscard]] SDL_Color At(int x, int y) const {
    SDL_Color c{0, 0, 0, 0};
    if (x < 0 || y < 0 || x >= s->w || y >= s->h) return c;
    const auto* p = static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * 4;
    return {p[0], p[1], p[2], p[3]};
  }
  // Pixels in the box around (x, y) (half sizes hx, hy) that `match` accepts.
  template <class F>
  [[nodiscard]] int Count(int x, int y, int hx, int hy, F match) const {
    int n = 0;
    for (int yy = y - hy; yy <= y + hy; ++yy)
      for (int xx = x - hx; xx <= x + hx; ++xx) n += match(At(xx, yy));
    return n;
  }
};

const nlohmann::json* Find(const nlohmann::json& dump, const std::string& name) {
  for (const auto& o : dump["objects"])
    if (o["name"] == name) return &o;
  return nullptr;
}

TEST(FeedbackScreenshot, TheRunShowsItsNumbersAndTheDummysDrainingBar) {
  const char* shotPath = std::getenv("VELLORIN_FEEDBACK_SHOT");
  const char* dumpPath = std::getenv("VELLORIN_FEEDBACK_DUMP");
  if (!shotPath || !dumpPath) GTEST_SKIP() << "made by .ci/run: the windowed feedback-hit run";
  Shot shot;
  SDL_Surface* loaded = IMG_Load(shotPath);
  ASSERT_NE(loaded, nullptr) << shotPath;
  shot.s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  std::ifstream in(dumpPath);
  const nlohmann::json dump = nlohmann::json::parse(in);

  const nlohmann::json* cam = Find(dump, "Main Camera");
  ASSERT_NE(cam, nullptr);
  const float size = cam->at("components").at("Camera").at("orthographicSize").get<float>();
  const float cx = cam->at("position")[0].get<float>(), cy = cam->at("position")[1].get<float>();
  const float w = static_cast<float>(shot.s->w), h = static_cast<float>(shot.s->h);
  auto toScreen = [&](const nlohmann::json& pos, int& x, int& y) {
    x = static_cast<int>(w / 2 + (pos[0].get<float>() - cx) / (size * w / h) * w / 2);
    y = static_cast<int>(h / 2 - (pos[1].get<float>() - cy) / size * h / 2);
  };

  int numbers = 0;
  for (const auto& o : dump["objects"]) {
    if (o["name"] != "DamageNumber(Clone)" || !o["active"].get<bool>()) continue;
    const std::string text = o["components"]["TextRenderer"]["text"];
    if (text.empty()) continue;
    int x, y;
    toScreen(o["position"], x, y);
    const int bright = shot.Count(x, y, 30, 22, [](SDL_Color c) { return c.r > 225 && c.g > 225 && c.b > 225; });
    EXPECT_GT(bright, 12) << "the number \"" << text << "\" at (" << x << ", " << y << ")";
    ++numbers;
  }
  EXPECT_GE(numbers, 1) << "the run ends while numbers of its blows still rise";

  const nlohmann::json* dummy = Find(dump, "TrainingDummy");
  ASSERT_NE(dummy, nullptr);
  const nlohmann::json* bar = nullptr;
  for (const auto& o : dump["objects"])
    if (o["name"] == "TrainingHealthBar(Clone)" && o["parent"] == "TrainingDummy") bar = &o;
  ASSERT_NE(bar, nullptr);
  int x, y;
  toScreen(bar->at("position"), x, y);
  const int fill = shot.Count(x, y, 50, 8, [](SDL_Color c) { return c.r > 190 && c.g < 90 && c.b < 90; });
  const int trail = shot.Count(x, y, 50, 8, [](SDL_Color c) { return c.r > 220 && c.g > 200 && c.b > 140 && c.b < 200; });
  EXPECT_GT(fill, 40) << "the red health fill at (" << x << ", " << y << ")";

  // The windowed run follows the real clock, so how far the pale trail has drained by the last frame
  // depends on how fast the machine drew: compare the screen with the trail the dump of that same
  // frame holds. The bar's images sit where the bar sits, so they are told apart by position.
  auto barImage = [&](const std::string& name) -> const nlohmann::json* {
    for (const auto& o : dump["objects"])
      if (o["name"] == name && o["parent"] == "TrainingHealthBar(Clone)" &&
          std::abs(o["position"][0].get<float>() - bar->at("position")[0].get<float>()) < 1e-3f &&
          std::abs(o["position"][1].get<float>() - bar->at("position")[1].get<float>()) < 1e-3f)
        return &o;
    return nullptr;
  };
  const nlohmann::json* trailImage = barImage("Trail");
  const nlohmann::json* fillImage = barImage("Fill");
  ASSERT_NE(trailImage, nullptr);
  ASSERT_NE(fillImage, nullptr);
  const float lead = trailImage->at("components").at("Image").at("fillAmount").get<float>() -
                     fillImage->at("components").at("Image").at("fillAmount").get<float>();
  const auto& barRect = bar->at("components").at("RectTransform").at("sizeDelta");
  const float barScale = bar->at("components").at("Transform").at("localScale")[0].get<float>();
  const float pixelsPerUnit = h / (2 * size);
  const float barWidth = barRect[0].get<float>() * barScale * pixelsPerUnit;
  const float barHeight = barRect[1].get<float>() * barScale * pixelsPerUnit;
  // The frame's rim covers about a pixel of the top and the bottom of the images inside it.
  const float expected = std::max(0.0f, lead) * barWidth * std::max(0.0f, barHeight - 2);
  if (lead * barWidth >= 3)
    EXPECT_GE(trail, 0.4f * expected) << "the pale trail behind the fill: " << lead
                                      << " of the bar ahead of it in the dump";
  else
    EXPECT_LT(trail, 12) << "a pale trail on screen, though the dump has it drained (" << lead << ")";
}

}  // namespace
