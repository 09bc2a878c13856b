/*
 * Builds pipelines from content and holds the current one, next to a registry that turns type
 * names into features. Load makes each feature through its registered factory and configures it;
 * SetCurrent later creates it, and SetupPasses then rebuilds a renderer's pass queue from its
 * active features on each call. The registry and the current pipeline are shared by the whole
 * process. A feature type must be registered before Load meets its name, or Load throws.
 */
#include "engine/render/pipeline/render_pipeline.h"

#include <algorithm>

#include "engine/core/assets.h"
#include "engine/core/log.h"
#include "engine/render/camera.h"

namespace engine {

namespace {

// A function-local static is built on first use, so static initialisers in other source files can
// register features whatever order they run in.
std::map<std::string, RenderPipeline::FeatureFactory>& Factories() {
  static std::map<std::string, RenderPipeline::FeatureFactory> f;
  return f;
}

std::shared_ptr<RenderPipeline>& Current() {
  static std::shared_ptr<RenderPipeline> p;
  return p;
}

}  // namespace

// The queue holds plain pointers and owns nothing: an enqueued pass must outlive its use, up to
// the next SetupPasses. Null is ignored.
void ScriptableRenderer::EnqueuePass(ScriptableRenderPass* pass) {
  if (pass) passes_.push_back(pass);
}

void ScriptableRenderer::SetupPasses(const RenderingData& data) {
  passes_.clear();
  for (const auto& f : features)
    if (f && f->isActive()) f->AddRenderPasses(*this, data);
  // The stable sort keeps feature order among equal events: 600, 550, 550 becomes 550, 550, 600,
  // with the two 550s still in the order they were added.
  std::stable_sort(passes_.begin(), passes_.end(), [](const ScriptableRenderPass* a, const ScriptableRenderPass* b) {
    return int(a->renderPassEvent) < int(b->renderPassEvent);
  });
}

std::shared_ptr<ScriptableRendererFeature> ScriptableRenderer::FindFeature(const std::string& featureName) const {
  for (const auto& f : features)
    if (f && f->name == featureName) return f;
  return nullptr;
}

bool RenderPipeline::RegisterFeature(const std::string& typeName, FeatureFactory factory) {
  Factories()[typeName] = std::move(factory);
  return true;
}

std::shared_ptr<ScriptableRendererFeature> RenderPipeline::MakeFeature(const std::string& typeName) {
  auto it = Factories().find(typeName);
  return it == Factories().end() ? nullptr : it->second();
}

RenderPipeline::~RenderPipeline() {
  // A pipeline that was loaded but never made current has had no Create call, so its features get
  // no Dispose either.
  if (!created_) return;
  for (const auto& r : renderers)
    for (const auto& f : r->features)
      if (f) f->Dispose();
}

ScriptableRenderer* RenderPipeline::renderer(int index) const {
  return index >= 0 && size_t(index) < renderers.size() ? renderers[size_t(index)].get() : nullptr;
}

ScriptableRenderer* RenderPipeline::RendererFor(const Camera& camera) const {
  if (ScriptableRenderer* r = renderer(camera.rendererIndex)) return r;
  return renderer(0);
}

RenderPipeline* RenderPipeline::current() { return Current().get(); }

void RenderPipeline::SetCurrent(std::shared_ptr<RenderPipeline> pipeline) {
  // Setting the current pipeline again must not dispose and recreate its features.
  if (pipeline == Current()) return;
  std::shared_ptr<RenderPipeline> old = std::move(Current());
  // The new pipeline is in place before the old one is released, so a Dispose that asks for
  // current() already gets the new one.
  Current() = std::move(pipeline);
  old.reset();  // disposes its features
  if (RenderPipeline* p = Current().get(); p && !p->created_) {
    p->created_ = true;
    for (const auto& r : p->renderers)
      for (const auto& f : r->features)
        if (f) f->Create();
  }
}

std::shared_ptr<RenderPipeline> RenderPipeline::Load(const std::string& file) {
  if (!Content::Exists(file)) return nullptr;
  const Json j = Content::ReadJson(file);
  const std::string path = Content::PathOf(file);
  auto pipeline = std::make_shared<RenderPipeline>();
  if (!j.is_object() || !j.contains("renderers") || !j["renderers"].is_array())
    throw ContentError(path, "renderers", "a list of renderers");
  for (size_t i = 0; i < j["renderers"].size(); ++i) {
    const Json& rj = j["renderers"][i];
    const std::string at = "renderers[" + std::to_string(i) + "]";
    if (!rj.is_object()) throw ContentError(path, at, "a renderer object");
    auto r = std::make_unique<ScriptableRenderer>();
    r->name = rj.value("name", "Renderer " + std::to_string(i));
    const Json features = rj.value("features", Json::array());
    if (!features.is_array()) throw ContentError(path, at + ".features", "a list of features");
    for (size_t k = 0; k < features.size(); ++k) {
      const Json& fj = features[k];
      const std::string fat = at + ".features[" + std::to_string(k) + "]";
      if (!fj.is_object() || !fj.contains("type") || !fj["type"].is_string())
        throw ContentError(path, fat + ".type", "a feature type name");
      auto f = MakeFeature(fj["type"].get<std::string>());
      if (!f) throw ContentError(path, fat + ".type", "a registered feature type");
      f->name = fj.value("name", fj["type"].get<std::string>());
      if (fj.contains("active")) {
        if (!fj["active"].is_boolean()) throw ContentError(path, fat + ".active", "true or false");
        f->SetActive(fj["active"].get<bool>());
      }
      // Configure runs even without a settings entry, on an empty object, and ahead of Create,
      // which waits for SetCurrent.
      const Json settings = fj.value("settings", Json::object());
      if (!settings.is_object()) throw ContentError(path, fat + ".settings", "an object");
      f->Configure(settings);
      r->features.push_back(std::move(f));
    }
    pipeline->renderers.push_back(std::move(r));
  }
  return pipeline;
}

}  // namespace engine
