/*
 * Keeps a registry of live renderers in construction order and decides which material and sorting
 * layer each one draws with. A renderer stores its own place in the registry, so removal needs no
 * search but must renumber the rest. The material setters change the instance or the asset
 * reference, and the getters resolve these in one fixed order.
 */
#include "engine/render/renderer.h"

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace engine {

namespace {
std::vector<Renderer*>& Registry() {
  // Never destroyed: templates that hold renderers may outlive every other static at exit.
  static auto* all = new std::vector<Renderer*>();
  return *all;
}
}  // namespace

VEL_REGISTER_COMPONENT(Renderer);

void Renderer::Reflect(TypeBuilder<Renderer>& t) {
  t.Field("sortingLayerName", &Renderer::sortingLayerName)
      .Field("sortingOrder", &Renderer::sortingOrder)
      .Field("material", &Renderer::materialAsset_);
}

Renderer::Renderer() {
  registryIndex_ = Registry().size();
  Registry().push_back(this);
}

Renderer::~Renderer() {
  auto& all = Registry();
  // Keep construction order: later renderers shift down by one.
  all.erase(all.begin() + static_cast<std::ptrdiff_t>(registryIndex_));
  // Removing index 1 of 4 changes the stored indices 2 and 3 to 1 and 2.
  for (size_t i = registryIndex_; i < all.size(); ++i) all[i]->registryIndex_ = i;
}

const std::vector<Renderer*>& Renderer::All() { return Registry(); }

int Renderer::sortingLayerIndex() const {
  const ProjectSettings& ps = ProjectSettings::Get();
  const int i = ps.SortingLayerIndex(sortingLayerName);
  if (i >= 0) return i;
  Log::Once(LogLevel::Warning, "sorting-layer:" + sortingLayerName,
            "Sorting layer \"" + sortingLayerName + "\" is not in project.json; drawn as \"Default\"");
  const int d = ps.SortingLayerIndex("Default");
  // Without a "Default" layer either, index 0 is used.
  return d >= 0 ? d : 0;
}

std::shared_ptr<Material> Renderer::sharedMaterial() const {
  if (instance_) return instance_;
  if (materialAsset_.Get()) return materialAsset_.Shared();
  return Material::DefaultSprite();
}

// Must choose in the same order as sharedMaterial. The raw pointer is borrowed, so do not keep it
// past a material change.
Material* Renderer::drawMaterial() const {
  if (instance_) return instance_.get();
  if (Material* m = materialAsset_.Get()) return m;
  return Material::DefaultSprite().get();
}

void Renderer::SetSharedMaterial(std::shared_ptr<Material> m) {
  // The instance goes first, because it would otherwise take precedence over the new shared
  // material.
  instance_.reset();
  // The hit flash swaps its material in on every blow: the reference keeps its name's storage.
  if (!m) {
    materialAsset_ = AssetRef<Material>();
    return;
  }
  const std::string& name = m->name;
  materialAsset_.Assign(m, name);
}

const std::shared_ptr<Material>& Renderer::material() {
  if (!instance_) {
    const std::shared_ptr<Material> from = sharedMaterial();
    // Without a source material the copy starts from Material(nullptr), so the result is never
    // null.
    instance_ = std::make_shared<Material>(from ? *from : Material(nullptr));
    instance_->name = (from ? from->name : std::string()) + " (Instance)";
  }
  return instance_;
}

bool Renderer::BuildQuads(const Camera&, std::vector<RenderQuad>& out) {
  out.clear();
  RenderQuad q;
  if (!BuildQuad(q)) return false;
  out.push_back(q);
  return true;
}

void Renderer::SetMaterial(std::shared_ptr<Material> m) { instance_ = std::move(m); }

}  // namespace engine
