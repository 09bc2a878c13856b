/*
 * Turns the blended bloom, colour and vignette values into parameters of one shared material and
 * draws them over the camera's colour target. Render first builds the glow from the untouched
 * target, then sets every parameter, copies the target and draws the copy back through the
 * combined pass. The material and its property ids live in function statics and are reused by
 * every call, so no value may be left over from the call before. Pooled textures are taken and
 * released within a single Render.
 */
#include "engine/render/postfx/post_processing.h"

#include <algorithm>
#include <array>

#include "engine/core/log.h"
#include "engine/render/graphics.h"
#include "engine/render/material.h"
#include "engine/render/postfx/overrides.h"
#include "engine/render/render_texture.h"

namespace engine {

namespace {

// Pass indices within the shader, so they must match the order in which it declares its passes.
constexpr int kUber = 0, kPrefilter = 1, kDown = 2, kUp = 3;

struct Ids {
  int bloomTex = Shader::PropertyToID("_BloomTex"), bloomHighTex = Shader::PropertyToID("_BloomHighTex");
  int threshold = Shader::PropertyToID("_BloomThreshold"), intensity = Shader::PropertyToID("_BloomIntensity");
  int scatter = Shader::PropertyToID("_BloomScatter"), tint = Shader::PropertyToID("_BloomTint");
  int exposure = Shader::PropertyToID("_PostExposure"), contrast = Shader::PropertyToID("_Contrast");
  int filter = Shader::PropertyToID("_ColorFilter"), hue = Shader::PropertyToID("_HueShift");
  int saturation = Shader::PropertyToID("_Saturation");
  int vigColor = Shader::PropertyToID("_VignetteColor"), vigCenter = Shader::PropertyToID("_VignetteCenter");
  int vigIntensity = Shader::PropertyToID("_VignetteIntensity"), vigSmooth = Shader::PropertyToID("_VignetteSmoothness");
};

const Ids& PropertyIds() {
  static const Ids ids;
  return ids;
}

Material* PostMaterial() {
  static std::shared_ptr<Material> m;
  if (!m) {
    auto shader = Shader::Find("Hidden/Vellorin/PostProcess");
    // Finding the last pass at index 3 shows that the shader has the expected layout. On failure
    // the static stays null, so the next call looks again while the error is logged only once.
    if (!shader || shader->FindPass("BloomUpsample") != kUp) {
      Log::Once(LogLevel::Error, "post-shader", "The post-processing shader Hidden/Vellorin/PostProcess with its four passes is missing");
      return nullptr;
    }
    m = std::make_shared<Material>(std::move(shader), "Post-processing");
  }
  return m.get();
}

bool BloomOn(const Bloom* b) { return b && b->intensity.value() > 0; }
// An override counts as work even if its value is neutral, unlike bloom and vignette, which need
// an intensity above 0.
bool GradeOn(const ColorAdjustments* c) { return c && c->AnyOverride(); }
bool VignetteOn(const Vignette* v) { return v && v->intensity.value() > 0; }

// Integer halving with a floor of 1: 135 becomes 67, and 1 stays 1 instead of reaching 0.
RenderTextureDescriptor Half(RenderTextureDescriptor d) {
  d.width = std::max(d.width / 2, 1);
  d.height = std::max(d.height / 2, 1);
  return d;
}

// The glow of what is brighter than the threshold, at half the target's resolution; nullptr when
// no step could be drawn. The caller releases it.
std::shared_ptr<RenderTexture> BuildBloom(Material& m, const Ids& id, const Bloom& b, RenderTexture& source) {
  m.SetFloat(id.threshold, b.threshold.value());
  m.SetFloat(id.scatter, b.scatter.value());
  RenderTextureDescriptor d{source.width(), source.height(), RenderTextureFormat::RGBAHalf, 0, FilterMode::Bilinear};
  std::array<std::shared_ptr<RenderTexture>, PostProcessing::kMaxBloomSteps> down{};
  int steps = 0;
  for (; steps < PostProcessing::kMaxBloomSteps; ++steps) {
    d = Half(d);
    // The first step is exempt, so even a tiny source gets one level and steps is at least 1. An
    // 8x8 source gives 4x4 and 2x2, then stops at 1x1 with steps at 2; 1920x1080 runs all five
    // steps, down to 60x33.
    if (steps > 0 && (d.width < 2 || d.height < 2)) break;
    down[size_t(steps)] = RenderTexture::GetTemporary(d, "Bloom down");
    const Texture* from = steps == 0 ? static_cast<const Texture*>(&source) : down[size_t(steps - 1)].get();
    Graphics::Blit(from, down[size_t(steps)].get(), &m, steps == 0 ? kPrefilter : kDown);
  }
  // Back up: each level adds the one below it, spread by the scatter.
  std::array<std::shared_ptr<RenderTexture>, PostProcessing::kMaxBloomSteps> up{};
  // Starts from the smallest level. With a single step the loop below does not run and that level
  // is itself the result.
  std::shared_ptr<RenderTexture> low = down[size_t(steps - 1)];
  for (int i = steps - 2; i >= 0; --i) {
    up[size_t(i)] = RenderTexture::GetTemporary(down[size_t(i)]->descriptor(), "Bloom up");
    m.SetTexture(id.bloomHighTex, down[size_t(i)]);
    Graphics::Blit(low.get(), up[size_t(i)].get(), &m, kUp);
    low = up[size_t(i)];
  }
  // The material outlives this call, so it must not go on referring to a level that is about to
  // return to the pool.
  m.SetTexture(id.bloomHighTex, nullptr);
  for (int i = 0; i < steps; ++i) {
    // Everything but the result goes back to the pool. The last up slot is never filled, hence the
    // null check.
    if (down[size_t(i)] != low) RenderTexture::ReleaseTemporary(down[size_t(i)]);
    if (up[size_t(i)] && up[size_t(i)] != low) RenderTexture::ReleaseTemporary(up[size_t(i)]);
  }
  return low;
}

}  // namespace

bool PostProcessing::HasWork(const VolumeStack& stack) {
  return BloomOn(stack.Get<Bloom>()) || GradeOn(stack.Get<ColorAdjustments>()) || VignetteOn(stack.Get<Vignette>());
}

bool PostProcessing::Render(const RenderingData& data, const VolumeStack& stack) {
  if (!Graphics::available() || !data.colorTarget || data.colorTargetIsBackBuffer || !HasWork(stack)) return false;
  Material* m = PostMaterial();
  if (!m) return false;
  const Ids& id = PropertyIds();
  RenderTexture& target = *data.colorTarget;

  const Bloom* bloom = stack.Get<Bloom>();
  std::shared_ptr<RenderTexture> glow;
  // Must come before the target is drawn over, because the prefilter step reads the target
  // directly.
  if (BloomOn(bloom)) glow = BuildBloom(*m, id, *bloom, target);
  m->SetTexture(id.bloomTex, glow);
  // Without a glow the intensity is written as 0, since the shared material could still hold the
  // value of an earlier camera.
  m->SetFloat(id.intensity, glow ? bloom->intensity.value() : 0.0f);
  m->SetColor(id.tint, glow ? bloom->tint.value() : Color::White());

  // Stands in when the stack has no colour adjustments, so the same five parameters are written
  // either way and reset to neutral.
  const ColorAdjustments defaults;
  const ColorAdjustments* c = stack.Get<ColorAdjustments>();
  if (!c) c = &defaults;
  m->SetFloat(id.exposure, c->postExposure.value());
  m->SetFloat(id.contrast, c->contrast.value());
  m->SetColor(id.filter, c->colorFilter.value());
  m->SetFloat(id.hue, c->hueShift.value());
  m->SetFloat(id.saturation, c->saturation.value());

  const Vignette* v = stack.Get<Vignette>();
  m->SetColor(id.vigColor, v ? v->color.value() : Color::Black());
  const Vec2 centre = v ? v->center.value() : Vec2{0.5f, 0.5f};
  m->SetVector(id.vigCenter, {centre.x, centre.y, 0, 0});
  m->SetFloat(id.vigIntensity, VignetteOn(v) ? v->intensity.value() : 0.0f);
  m->SetFloat(id.vigSmooth, v ? v->smoothness.value() : 0.2f);

  // A texture cannot be sampled while it is being drawn to, so the pass reads a copy. Point
  // filtering is enough as both have the same size.
  auto copy = RenderTexture::GetTemporary({target.width(), target.height(), target.format(), 0, FilterMode::Point}, "Post source");
  bool ok = Graphics::Blit(&target, copy.get());
  // If the copy failed this draw is skipped and the target keeps its picture; the releases below
  // run in both cases.
  ok = ok && Graphics::Blit(copy.get(), &target, m, kUber);
  RenderTexture::ReleaseTemporary(copy);
  if (glow) RenderTexture::ReleaseTemporary(glow);
  m->SetTexture(id.bloomTex, nullptr);
  return ok;
}

}  // namespace engine
