/*
 * Draws the characters' sorting layer into two small textures and shows them on a plane, so the
 * characters look pixelated and the rest does not. FrameStep drives it after the late frame: once
 * the source camera has drawn two frames it initializes, and later it moves the renderers to a
 * temporary layer which that camera leaves out, snaps them, renders them over black and over
 * white, and puts their positions back. The layers go back in OnEndCameraRendering, when the
 * source camera is done. Original layers, positions and the source mask are recorded before they
 * are changed, and disabling restores them.
 */
#include "visuals/pixelator/entityrendertexturepixelator.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "combat/body/mainbehavier.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/graphics.h"
#include "engine/render/shader.h"
#include "engine/render/texture.h"
#include "engine/store/settings.h"
#include "ui/hud/pixelationsetting.h"

using namespace engine;

VEL_REGISTER_COMPONENT(EntityRenderTexturePixelator);

namespace {

constexpr const char* kDisplayShader = "Hidden/Vellorin/EntityRenderTextureDisplay";
constexpr const char* kPixelCamName = "Pixel Cam";

// The three id functions look their property up at the first call and keep the number for the rest
// of the run.
int EntityTextureId() {
  static const int id = Shader::PropertyToID("_EntityRenderTexture");
  return id;
}
int EntityWhiteTextureId() {
  static const int id = Shader::PropertyToID("_EntityWhiteRenderTexture");
  return id;
}
int TextureFlipYId() {
  static const int id = Shader::PropertyToID("_EntityTextureFlipY");
  return id;
}

// Zero without a sprite, which is why callers clamp the result before they divide by it.
Vec2 SpriteSize(const SpriteRenderer& r) {
  const Sprite* s = r.sprite();
  return s ? s->SizeInUnits() : Vec2{};
}

// Three decimals a channel, for the validation log; snprintf cuts the text at the buffer's end
// rather than writing past it.
std::string FormatColor(Color c) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "RGBA(%.3f, %.3f, %.3f, %.3f)", c.r, c.g, c.b, c.a);
  return buf;
}

// The menu's switch, routed to the pixelators of the loaded scenes.
class PixelatorSwitch final : public PixelationSwitch {
 public:
  bool IsPixelationEnabled() override { return EntityRenderTexturePixelator::IsPixelationEnabled(); }
  bool SetPixelationEnabled(bool enabled) override { return EntityRenderTexturePixelator::SetPixelationEnabled(enabled); }
};

// The active scene's handle: it changes on every load, a reload of the same scene included (a new
// scene can reuse a freed scene's address, so the address alone does not tell).
int64_t sceneLoads = 0;
// The static's initializer runs once, so any number of pixelators share one subscription and a
// load is counted once.
void WatchSceneLoads() {
  static const bool subscribed = [] {
    SceneManager::sceneLoaded.Subscribe([](Scene*) { ++sceneLoads; });
    return true;
  }();
  (void)subscribed;
}
// Raises the number when the scene's address or the load count differs from the last call.
// `seenLoads` starts at -1, so the first call raises it too. The statics are shared by all
// pixelators; each compares the result with its own `calibratedSceneHandle_`. Without an active
// scene the answer is -1.
int64_t ActiveSceneHandle() {
  static const Scene* seen = nullptr;
  static int64_t seenLoads = -1;
  static int64_t handle = 0;
  const Scene* active = SceneManager::GetActiveScene();
  if (active != seen || sceneLoads != seenLoads) {
    seen = active;
    seenLoads = sceneLoads;
    ++handle;
  }
  return active ? handle : -1;
}

// A function static, so the pointer handed out stays valid after the call and is the same each
// time.
PixelationSwitch* CurrentSwitch() {
  static PixelatorSwitch instance;
  return &instance;
}

}  // namespace

VEL_INSTALL_SERVICE(PixelationSwitch, &CurrentSwitch);
// Runs before a scene loads and writes 0 under the switch's key, ahead of any Awake in that scene
// that reads the setting.
VEL_STARTUP_HOOK(BeforeSceneLoad, EntityRenderTexturePixelator::ResetPixelationOnStartup);

void EntityRenderTexturePixelator::Reflect(TypeBuilder<EntityRenderTexturePixelator>& t) {
  t.Field("sourceCamera", &EntityRenderTexturePixelator::sourceCamera)
      .Field("entityCamera", &EntityRenderTexturePixelator::entityCamera)
      .Field("outputRenderer", &EntityRenderTexturePixelator::outputRenderer)
      .Field("textureOrientation", &EntityRenderTexturePixelator::textureOrientation)
      .Field("sortingLayerName", &EntityRenderTexturePixelator::sortingLayerName)
      .Field("temporaryLayerName", &EntityRenderTexturePixelator::temporaryLayerName)
      .Field("outputSortingOrder", &EntityRenderTexturePixelator::outputSortingOrder)
      .Field("pixelBlockSize", &EntityRenderTexturePixelator::pixelBlockSize)
      .Field("scaleWithOutputResolution", &EntityRenderTexturePixelator::scaleWithOutputResolution)
      .Field("referenceVerticalResolution", &EntityRenderTexturePixelator::referenceVerticalResolution)
      .Field("referenceOrthographicSize", &EntityRenderTexturePixelator::referenceOrthographicSize)
      .Field("scaleWithCameraSize", &EntityRenderTexturePixelator::scaleWithCameraSize)
      .Field("renderTextureScaleBoost", &EntityRenderTexturePixelator::renderTextureScaleBoost)
      .Field("minimumTextureSize", &EntityRenderTexturePixelator::minimumTextureSize)
      .Field("maximumTextureSize", &EntityRenderTexturePixelator::maximumTextureSize)
      .Field("initialRendererRefreshInterval", &EntityRenderTexturePixelator::initialRendererRefreshInterval)
      .Field("initialRefreshDuration", &EntityRenderTexturePixelator::initialRefreshDuration)
      .Field("rendererRefreshInterval", &EntityRenderTexturePixelator::rendererRefreshInterval)
      .Field("snapEntityVisualsToPixelGrid", &EntityRenderTexturePixelator::snapEntityVisualsToPixelGrid);
}

EntityRenderTexturePixelator::EntityRenderTexturePixelator() = default;
// Both subscriptions capture `this`, so they must be gone before the object is. Each call does
// nothing if OnDisable or OnDestroy has already made it.
EntityRenderTexturePixelator::~EntityRenderTexturePixelator() {
  UnregisterRenderCallbacks();
  UnsubscribeFrameStep();
}

// ---------------------------------------------------------------- the switch

bool EntityRenderTexturePixelator::IsPixelationEnabled() { return pixelation_setting::StoredEnabled(); }

// Stores first and then switches the existing pixelators, which start or stop through OnEnable and
// OnDisable. The result is that of the storing, not of the switching.
bool EntityRenderTexturePixelator::SetPixelationEnabled(bool value) {
  const bool stored = pixelation_setting::StoreEnabled(value);
  for (EntityRenderTexturePixelator* p : FindObjectsOfType<EntityRenderTexturePixelator>(true)) p->SetEnabled(value);
  return stored;
}

void EntityRenderTexturePixelator::ResetPixelationOnStartup() { Settings::SetInt(EnabledPrefsKey, 0); }

// ---------------------------------------------------------------- lifecycle

void EntityRenderTexturePixelator::ResolveSourceCamera() {
  // A camera set in the scene wins; otherwise the one on this object is taken, which may still be
  // none.
  if (!sourceCamera) sourceCamera = GetComponent<Camera>();
}

void EntityRenderTexturePixelator::HideOutputPlane() {
  if (SpriteRenderer* r = outputRenderer.Get()) r->SetEnabled(false);
}

// Searches under the assigned entity camera, or under the "Pixel Cam" child while none is
// assigned. Gives nullptr if there is neither, or no sprite renderer beneath.
SpriteRenderer* EntityRenderTexturePixelator::DefaultOutputPlane() const {
  const GameObject* pixelObject = nullptr;
  if (const Camera* pixel = entityCamera.Get()) pixelObject = pixel->gameObject();
  else pixelObject = gameObject()->FindChild(kPixelCamName);
  return pixelObject ? pixelObject->GetComponentInChildren<SpriteRenderer>(true) : nullptr;
}

void EntityRenderTexturePixelator::Awake() {
  WatchSceneLoads();
  // The scene usually leaves the plane to be found under "Pixel Cam"; it carries a sprite to be
  // sized by, so left alone it would draw that sprite over the scene until the pass starts.
  if (!outputRenderer) outputRenderer = DefaultOutputPlane();
  // Nothing is initialized here. The callbacks are registered so that the source camera's frames
  // get counted, which FrameStep waits for.
  if (IsPixelationEnabled()) {
    ResolveSourceCamera();
    HideOutputPlane();
    RegisterRenderCallbacks();
  } else {
    SetEnabled(false);
    HideOutputPlane();
  }
}

// Clearing `renderTargetFailed_` gives render targets that failed earlier another try, so
// switching off and on again is a way to retry. Before initialization it starts the frame count
// anew; after it, the pass is resumed if the scene allows it.
void EntityRenderTexturePixelator::OnEnable() {
  renderTargetNeedsValidation_ = true;
  renderTargetFailed_ = false;
  SubscribeFrameStep();
  if (initialized_) {
    SetRuntimePixelationActive(IsPixelationSupportedInCurrentScene());
  } else {
    ResolveSourceCamera();
    sourceFramesRendered_ = 0;
    RegisterRenderCallbacks();
  }
}

void EntityRenderTexturePixelator::OnDisable() {
  UnsubscribeFrameStep();
  UnregisterRenderCallbacks();
  // Returns at once before initialization, when no mask, layer or position has been changed yet.
  SetRuntimePixelationActive(false);
}

// Positions and layers go back first, while their records still exist; then the textures and the
// material are dropped.
void EntityRenderTexturePixelator::OnDestroy() {
  UnsubscribeFrameStep();
  UnregisterRenderCallbacks();
  RestoreSnappedEntityVisuals();
  RestoreRendererLayers();
  ReleaseRenderTexture(entityTexture_);
  ReleaseRenderTexture(entityWhiteTexture_);
  if (outputMaterial_) {
    // Taken off the plane only if it is still ours: a material that someone else has put there
    // since stays.
    if (SpriteRenderer* r = outputRenderer.Get(); r && r->sharedMaterial() == outputMaterial_) r->SetSharedMaterial(nullptr);
    outputMaterial_.reset();
  }
}

void EntityRenderTexturePixelator::SubscribeFrameStep() {
  // Token 0 stands for no subscription, so Awake, OnEnable and repeated calls cannot make
  // FrameStep run twice in a frame.
  if (frameToken_ == 0) frameToken_ = World::Get().afterLateFrame.Subscribe([this] { FrameStep(); }, this);
}

void EntityRenderTexturePixelator::UnsubscribeFrameStep() {
  if (frameToken_ != 0) World::Get().afterLateFrame.Unsubscribe(frameToken_);
  frameToken_ = 0;
}

void EntityRenderTexturePixelator::RegisterRenderCallbacks() {
  if (renderCallbacksRegistered_) return;
  endCameraToken_ = Camera::endCameraRendering.Subscribe([this](Camera* c) { OnEndCameraRendering(c); }, this);
  renderCallbacksRegistered_ = true;
}

void EntityRenderTexturePixelator::UnregisterRenderCallbacks() {
  if (!renderCallbacksRegistered_) return;
  Camera::endCameraRendering.Unsubscribe(endCameraToken_);
  endCameraToken_ = 0;
  renderCallbacksRegistered_ = false;
}

void EntityRenderTexturePixelator::OnEndCameraRendering(Camera* renderingCamera) {
  Camera* source = sourceCamera.Get();
  // The end of another camera's render is ignored: with the layers put back before the source
  // camera has drawn, the characters would appear twice, once sharp and once pixelated.
  if (!source || renderingCamera != source) return;
  RestoreRendererLayers();
  // Stops at 2, the number FrameStep waits for, so the counter cannot overflow in a long run.
  sourceFramesRendered_ = std::min(sourceFramesRendered_ + 1, 2);
}

// A failed validation counts as unsupported until a new scene or a re-enable clears the flag.
// Without an active scene the answer is yes.
bool EntityRenderTexturePixelator::IsPixelationSupportedInCurrentScene() const {
  if (renderTargetFailed_) return false;
  const Scene* scene = SceneManager::GetActiveScene();
  return !(scene && scene->name() == UnsupportedSceneName);
}

// Starts or stops the pass without giving up what Initialize has set up. Stopping also works when
// already stopped: the restore methods return early if nothing is recorded.
void EntityRenderTexturePixelator::SetRuntimePixelationActive(bool value) {
  if (!initialized_) return;
  runtimePixelationActive_ = value;
  Camera* source = sourceCamera.Get();
  if (value) {
    renderTargetNeedsValidation_ = true;
    // The pass waits for two fresh frames of the source camera, now drawn with the changed mask.
    sourceFramesRendered_ = 0;
    // Takes the temporary layer out of the source camera's view: for layer 6 it clears bit 64 and
    // leaves the others. Without this the moved renderers would still be drawn sharp.
    if (source) source->cullingMask.value &= ~(1 << temporaryLayer_);
    HideOutputPlane();
    RegisterRenderCallbacks();
    // Makes the next pass collect the renderers afresh instead of waiting for the interval.
    nextRendererRefreshTime_ = 0;
  } else {
    UnregisterRenderCallbacks();
    RestoreSnappedEntityVisuals();
    RestoreRendererLayers();
    // Puts back the mask as Initialize found it, so changes others made to it while the pass was
    // running do not last.
    if (source) source->cullingMask.value = originalSourceCullingMask_;
    HideOutputPlane();
    if (Camera* pixel = entityCamera.Get()) pixel->SetEnabled(false);
  }
}

// Disabling unsubscribes FrameStep through OnDisable, so a failed setup is not tried again in
// every frame. An empty message fails silently, as when there is no source camera.
void EntityRenderTexturePixelator::FailInitialization(const std::string& message) {
  if (!message.empty()) Log::Error(message);
  SetEnabled(false);
}

// Checks what can be missing step by step and sets `initialized_` near the end, so a failure on
// the way leaves the component uninitialized. A later enable then begins again from the frame
// count.
void EntityRenderTexturePixelator::Initialize() {
  if (initialized_) return;
  ResolveSourceCamera();
  Camera* source = sourceCamera.Get();
  if (!source) return FailInitialization({});

  if (!entityCamera)
    if (GameObject* child = gameObject()->FindChild(kPixelCamName)) entityCamera = child->GetComponent<Camera>();
  Camera* pixel = entityCamera.Get();
  if (!pixel) return FailInitialization("Entity RenderTexture pixelation needs the Pixel Cam child.");
  pixel->gameObject()->SetActive(true);
  // The camera stays disabled and is rendered by hand in RenderEntityTexture, twice a pass.
  pixel->SetEnabled(false);

  if (!outputRenderer) outputRenderer = DefaultOutputPlane();
  SpriteRenderer* plane = outputRenderer.Get();
  if (!plane || !plane->sprite())
    return FailInitialization("Entity RenderTexture pixelation needs a SpriteRenderer with a sprite at Pixel Cam/Square.");

  entitySortingLayerId_ = ProjectSettings::Get().SortingLayerIndex(sortingLayerName);
  temporaryLayer_ = ProjectSettings::Get().NameToLayer(temporaryLayerName);
  // A negative index would make the shifts that build the culling masks meaningless.
  if (temporaryLayer_ < 0) return FailInitialization("Layer '" + temporaryLayerName + "' does not exist.");

  // Must be read before SetRuntimePixelationActive clears the temporary layer's bit, or that bit
  // would be missing for good.
  originalSourceCullingMask_ = source->cullingMask.value;
  // As an overlay of the source camera it would be drawn to the screen along with it.
  std::erase_if(source->cameraStack, [pixel](const Ref<Camera>& c) { return c.Get() == pixel; });

  pixel->rendererIndex = EntityRendererIndex;
  pixel->renderPostProcessing = false;
  pixel->renderType = CameraRenderType::Base;
  pixel->cameraStack.clear();

  std::shared_ptr<Shader> shader;
  try {
    shader = Shader::Find(kDisplayShader);
  } catch (const std::exception&) {
    shader = nullptr;
  }
  if (!shader) return FailInitialization("Entity RenderTexture display shader was not found.");

  outputMaterial_ = std::make_shared<Material>(shader, "Entity RenderTexture Display (Runtime)");
  plane->SetSharedMaterial(outputMaterial_);
  plane->sortingLayerName = sortingLayerName;
  plane->sortingOrder = outputSortingOrder;
  plane->color = Color::White();
  // Layer 0 keeps the plane out of the pixel camera's mask, which holds just the temporary layer;
  // otherwise the texture would be drawn into itself.
  plane->gameObject()->SetLayer(0);
  plane->gameObject()->SetActive(true);

  // Set before the last call, which does nothing while this is false. The time below comes before
  // the refresh, which uses it to choose its interval.
  initialized_ = true;
  initializationTime_ = Time::unscaledTime();
  RefreshEntityRenderers();
  SetRuntimePixelationActive(IsPixelationSupportedInCurrentScene());
}

// ---------------------------------------------------------------- the frame

void EntityRenderTexturePixelator::FrameStep() {
  // Initializing does not start the pass in the same frame: activation sets the count back to 0,
  // so two more source frames go by first.
  if (!initialized_) {
    if (sourceFramesRendered_ < 2 || !RenderPipeline::current()) return;
    Initialize();
    if (!initialized_) return;
  }
  Camera* source = sourceCamera.Get();
  Camera* pixel = entityCamera.Get();
  if (!source || !pixel) {
    // A camera destroyed while the characters sit on the temporary layer sends no end-of-camera
    // callback any more; without this they would stay out of every camera's sight.
    RestoreSnappedEntityVisuals();
    RestoreRendererLayers();
    return;
  }

  // A new scene gets a fresh chance: a failed target is validated again and the frame count
  // restarts. The plane is hidden meanwhile, so it does not show the last picture of the old
  // scene.
  if (const int64_t scene = ActiveSceneHandle(); scene != calibratedSceneHandle_) {
    calibratedSceneHandle_ = scene;
    renderTargetNeedsValidation_ = true;
    renderTargetFailed_ = false;
    sourceFramesRendered_ = 0;
    RestoreRendererLayers();
    HideOutputPlane();
  }

  if (const bool supported = IsPixelationSupportedInCurrentScene(); supported != runtimePixelationActive_)
    SetRuntimePixelationActive(supported);
  if (!runtimePixelationActive_) return;

  // `renderingEntityTexture_` stops a second entry while a pass is under way.
  if (!source->isActiveAndEnabled() || renderingEntityTexture_ || sourceFramesRendered_ < 2) return;

  // An empty list is refreshed in every frame, so the first characters to appear do not wait for
  // the interval.
  if (entityRenderers_.empty() || Time::unscaledTime() >= nextRendererRefreshTime_) RefreshEntityRenderers();

  const pixelgrid::TextureSize size = GetTextureSize();
  // Textures first, then the camera that is pointed at them; validation below needs both.
  EnsureRenderTexture(size.width, size.height);
  ConfigureEntityCamera(size.width, size.height);

  // The short circuit keeps the costly read-back to passes where the flag is set. On failure the
  // runtime switch turns off and the source camera draws the characters as usual.
  if (renderTargetNeedsValidation_ && !ValidateRenderTargets()) {
    renderTargetFailed_ = true;
    SetRuntimePixelationActive(false);
    return;
  }

  // Whatever happens in the pass, the snapped visuals go back before anything else sees them; the
  // renderers stay on the temporary layer until the main camera has drawn the frame without them.
  struct PassGuard {
    EntityRenderTexturePixelator& p;
    ~PassGuard() {
      p.RestoreSnappedEntityVisuals();
      p.renderingEntityTexture_ = false;
    }
  };
  try {
    // If something below throws, the guard runs during unwinding, before the catch block:
    // positions go back first, then the layers.
    PassGuard guard{*this};
    MoveEntityRenderersToTemporaryLayer();
    renderingEntityTexture_ = true;
    SnapEntityVisualsForPixelPass(size.width, size.height);
    RenderEntityTexture(entityTexture_, Color{0, 0, 0, 1});
    RenderEntityTexture(entityWhiteTexture_, Color{1, 1, 1, 1});
    // Lights return before the source camera draws, so that they light the rest of the scene; the
    // character renderers stay away until it is done.
    RestoreSceneLightLayers();
    // Shown once both textures hold this frame's picture.
    if (SpriteRenderer* plane = outputRenderer.Get()) plane->SetEnabled(true);
  } catch (...) {
    RestoreRendererLayers();
    throw;
  }
}

// Gathers the fields and the source camera's view for the pure calculation in `pixelgrid`, with
// the device's largest texture size as a further input. Without a source camera the view keeps its
// defaults.
pixelgrid::TextureSize EntityRenderTexturePixelator::GetTextureSize() const {
  pixelgrid::SizeSettings s;
  s.pixelBlockSize = pixelBlockSize;
  s.scaleWithOutputResolution = scaleWithOutputResolution;
  s.referenceVerticalResolution = referenceVerticalResolution;
  s.referenceOrthographicSize = referenceOrthographicSize;
  s.scaleWithCameraSize = scaleWithCameraSize;
  s.renderTextureScaleBoost = renderTextureScaleBoost;
  s.minimumTextureSize = minimumTextureSize;
  s.maximumTextureSize = maximumTextureSize;
  pixelgrid::CameraView view;
  if (const Camera* source = sourceCamera.Get()) {
    view.orthographic = source->orthographic;
    view.orthographicSize = source->orthographicSize;
    view.aspect = source->aspect();
    view.pixelHeight = float(source->pixelHeight());
  }
  return pixelgrid::TextureSizeFor(s, view, Graphics::maxTextureSize());
}

// The world size of one texel, which both the camera and the characters are snapped by; they must
// use the same grid to line up.
Vec2 EntityRenderTexturePixelator::GetWorldPixelSize(int textureWidth, int textureHeight) const {
  const Camera* source = sourceCamera.Get();
  return pixelgrid::WorldPixelSize(textureWidth, textureHeight, source ? source->orthographicSize : 0);
}

std::shared_ptr<RenderTexture> EntityRenderTexturePixelator::CreateRenderTexture(int width, int height, const std::string& textureName) {
  auto rt = RenderTexture::Create(width, height, 24, RenderTextureFormat::RGBA8,
                                  textureName + " " + std::to_string(width) + "x" + std::to_string(height));
  // Point filtering keeps the enlarged texels as hard squares; blending between them would blur
  // the effect away.
  rt->filterMode = FilterMode::Point;
  rt->Create();
  return rt;
}

void EntityRenderTexturePixelator::ReleaseRenderTexture(std::shared_ptr<RenderTexture>& texture) {
  if (!texture) return;
  texture->Release();
  texture.reset();
}

// Keeps the pair alike: if one texture is missing, lost or of another size, both are made again.
// In the usual frame it returns at the first test.
void EntityRenderTexturePixelator::EnsureRenderTexture(int width, int height) {
  auto fits = [&](const std::shared_ptr<RenderTexture>& t) {
    return t && t->IsCreated() && t->width() == width && t->height() == height && t->depthBits() >= 24;
  };
  if (fits(entityTexture_) && fits(entityWhiteTexture_)) return;
  Camera* pixel = entityCamera.Get();
  // Detached first, so that the camera does not point at a released texture.
  if (pixel) pixel->SetTargetTexture(nullptr);
  ReleaseRenderTexture(entityTexture_);
  ReleaseRenderTexture(entityWhiteTexture_);
  entityTexture_ = CreateRenderTexture(width, height, "Entity Pixel RT");
  entityWhiteTexture_ = CreateRenderTexture(width, height, "Entity Pixel White RT");
  if (pixel) pixel->SetTargetTexture(entityTexture_);
  // The material still refers to the old textures and has to be given the new ones.
  if (outputMaterial_) {
    outputMaterial_->SetTexture(EntityTextureId(), entityTexture_);
    outputMaterial_->SetTexture(EntityWhiteTextureId(), entityWhiteTexture_);
  }
}

void EntityRenderTexturePixelator::ConfigureEntityCamera(int textureWidth, int textureHeight) {
  Camera* source = sourceCamera.Get();
  Camera* pixel = entityCamera.Get();
  if (!source || !pixel) return;
  // A fixed orientation wins over the measured one, which counts in Auto mode alone.
  const bool flip = textureOrientation == TextureOrientation::FlipY ||
                    (textureOrientation == TextureOrientation::Auto && measuredTextureFlipY_);
  if (outputMaterial_) outputMaterial_->SetFloat(TextureFlipYId(), flip ? 1.0f : 0.0f);

  // The copy comes first because it overwrites the camera's settings; all that must differ from
  // the source camera is set again after it, in every pass.
  pixel->CopyFrom(*source);
  pixel->SetEnabled(false);
  pixel->SetTargetTexture(entityTexture_);
  // The moved renderers and lights are what this camera sees; layer 6 would give the mask 64.
  pixel->cullingMask.value = 1 << temporaryLayer_;
  pixel->clearFlags = CameraClearFlags::SolidColor;
  pixel->backgroundColor = Color{0, 0, 0, 1};
  pixel->allowMSAA = false;
  pixel->allowHDR = false;
  pixel->rect = Vec4{0, 0, 1, 1};
  pixel->SetAspect(float(textureWidth) / float(std::max(textureHeight, 1)));
  pixel->allowDynamicResolution = false;
  pixel->antialiasing = false;
  pixel->renderPostProcessing = false;
  pixel->renderType = CameraRenderType::Base;
  pixel->requiresOpaqueTexture = false;
  pixel->requiresDepthTexture = false;
  pixel->rendererIndex = EntityRendererIndex;
  // The copy brings the main camera's overlays along (the HUD); drawn into the entity texture they
  // would show twice, pixelated, in the characters' layer.
  pixel->cameraStack.clear();

  Vec3 position = source->transform()->position();
  // The camera moves in whole texels, so that a slow pan does not make the characters' edges
  // flicker between neighbouring texels. With perspective a texel has no single world size, and
  // the position is left as it is.
  if (source->orthographic) position = pixelgrid::SnapToGrid(position, GetWorldPixelSize(textureWidth, textureHeight));
  pixel->transform()->SetPosition(position);
  pixel->transform()->SetRotation(source->transform()->rotation());
  UpdateOutputPlane(textureWidth, textureHeight);
}

// Fits the plane to the camera's view. With orthographic size 5, a 480x270 texture and a sprite of
// 1x1 units the scale is 480/270 * 10 = 17.78 by 10. With perspective the scale stays as it was.
void EntityRenderTexturePixelator::UpdateOutputPlane(int textureWidth, int textureHeight) {
  SpriteRenderer* plane = outputRenderer.Get();
  const Camera* source = sourceCamera.Get();
  if (!plane || !source) return;
  Transform* t = plane->transform();
  t->SetLocalRotation(Quat{});
  // Just beyond the near plane, so it is not clipped: a near plane of 0.3 gives z = 0.4. The outer
  // limit keeps z at 0.1 or more even for a negative near plane.
  t->SetLocalPosition({0, 0, std::max(source->nearClipPlane + 0.1f, 0.1f)});
  if (source->orthographic) {
    const Vec2 sprite = SpriteSize(*plane);
    const float o = source->orthographicSize;
    t->SetLocalScale({float(textureWidth) / float(std::max(textureHeight, 1)) * 2 * o / std::max(sprite.x, 0.0001f),
                      2 * o / std::max(sprite.y, 0.0001f), 1});
  }
}

// Called once with black and once with white: covered texels come out alike, and the two pictures
// differ where the background shows through. With ordinary blending a half-covered texel differs
// by about 0.5. Failure is thrown, so that the callers' cleanup runs.
void EntityRenderTexturePixelator::RenderEntityTexture(const std::shared_ptr<RenderTexture>& texture, Color backgroundColor) {
  Camera* pixel = entityCamera.Get();
  if (!pixel) throw std::runtime_error("the pixel camera is gone");
  pixel->backgroundColor = backgroundColor;
  pixel->SetTargetTexture(texture);
  // The engine binds the previously active target again after a camera render, failed or not.
  if (!pixel->Render()) throw std::runtime_error("the pixel camera could not render into " + (texture ? texture->name : std::string("nothing")));
}

// ---------------------------------------------------------------- renderers and layers

bool EntityRenderTexturePixelator::PixelCamSees(const GameObject* o) const {
  // A test of the hierarchy, not of what is visible: true for the pixel camera's own object and
  // everything below it, false for null or without a camera.
  const Camera* pixel = entityCamera.Get();
  if (!pixel || !o) return false;
  const GameObject* pixelObject = pixel->gameObject();
  return o == pixelObject || o->IsChildOf(pixelObject);
}

// Collects the lights and the characters' renderers as handles, so one destroyed before the next
// refresh simply reads as absent. An object that appears or changes its sorting layer in between
// is picked up at the next refresh.
void EntityRenderTexturePixelator::RefreshEntityRenderers() {
  entityRenderers_.clear();
  sceneLights_.clear();
  const SpriteRenderer* plane = outputRenderer.Get();
  for (Renderer* r : Renderer::All()) {
    if (!r || r->destroyed()) continue;
    GameObject* o = r->gameObject();
    if (!o || !o->scene() || !o->activeInHierarchy()) continue;
    // Lights are renderers too and must be sorted out first, or one on the characters' sorting
    // layer would end up among the characters.
    if (auto* light = dynamic_cast<Light2D*>(r)) {
      if (light->isActiveAndEnabled() && !PixelCamSees(o)) sceneLights_.emplace_back(light);
      continue;
    }
    if (r == plane || PixelCamSees(o) || r->sortingLayerIndex() != entitySortingLayerId_) continue;
    entityRenderers_.emplace_back(r);
  }
  const float now = Time::unscaledTime();
  // With a start at 10 s and a duration of 3 s, a refresh at 12 s uses the initial interval and
  // one at 13 s the regular one. The floor of 0.02 s below also covers zero and negative
  // intervals.
  const float interval = now - initializationTime_ < std::max(initialRefreshDuration, 0.0f) ? initialRendererRefreshInterval
                                                                                            : rendererRefreshInterval;
  nextRendererRefreshTime_ = now + std::max(interval, 0.02f);
}

void EntityRenderTexturePixelator::MoveEntityRenderersToTemporaryLayer() {
  // Puts back what an earlier pass may have left moved, for example when the source camera has not
  // rendered since; otherwise the temporary layer would be recorded as the original one.
  RestoreRendererLayers();
  originalLayers_.clear();
  temporarilyMovedLightObjects_.clear();
  auto record = [&](GameObject* o) {
    // An object with two renderers is recorded once: a second record would take the temporary
    // layer for its own. False tells the light loop that the object was already moved.
    if (!originalLayers_.emplace(o->GetInstanceID(), LayerRecord{o, o->layer()}).second) return false;
    o->SetLayer(temporaryLayer_);
    return true;
  };
  for (const Ref<Renderer>& ref : entityRenderers_) {
    Renderer* r = ref.Get();
    if (!r || !r->enabled() || !r->gameObject()->activeInHierarchy()) continue;
    record(r->gameObject());
  }
  for (const Ref<Light2D>& ref : sceneLights_) {
    Light2D* light = ref.Get();
    if (!light || !light->isActiveAndEnabled()) continue;
    GameObject* o = light->gameObject();
    // The layer belongs to the whole object. If it also carries a renderer of another sorting
    // layer, moving the light would draw that renderer into the characters' texture, so the light
    // stays where it is.
    bool litElsewhere = false;
    for (const auto& c : o->components()) {
      const auto* other = dynamic_cast<const Renderer*>(c.get());
      if (other && other != light && !dynamic_cast<const Light2D*>(other) && other->sortingLayerIndex() != entitySortingLayerId_)
        litElsewhere = true;
    }
    if (litElsewhere) continue;
    // A light on a character's own object was recorded by the first loop and is not listed here,
    // so it stays moved together with that character.
    if (record(o)) temporarilyMovedLightObjects_.insert(o->GetInstanceID());
  }
  layersAreTemporarilyChanged_ = !originalLayers_.empty();
}

void EntityRenderTexturePixelator::RestoreSceneLightLayers() {
  if (temporarilyMovedLightObjects_.empty()) return;
  for (int64_t id : temporarilyMovedLightObjects_) {
    auto it = originalLayers_.find(id);
    if (it == originalLayers_.end()) continue;
    if (GameObject* o = it->second.object.Get()) o->SetLayer(it->second.layer);
    // Erased so that the full restore does not touch the light again and overwrite a layer set in
    // the meantime.
    originalLayers_.erase(it);
  }
  temporarilyMovedLightObjects_.clear();
  layersAreTemporarilyChanged_ = !originalLayers_.empty();
}

// Called from many places, often twice in a frame; the flag makes the repeats cheap. Objects
// destroyed since the move are skipped.
void EntityRenderTexturePixelator::RestoreRendererLayers() {
  if (!layersAreTemporarilyChanged_) return;
  for (auto& [id, rec] : originalLayers_)
    if (GameObject* o = rec.object.Get()) o->SetLayer(rec.layer);
  originalLayers_.clear();
  temporarilyMovedLightObjects_.clear();
  layersAreTemporarilyChanged_ = false;
}

// ---------------------------------------------------------------- snapping

Transform* EntityRenderTexturePixelator::GetEntitySnapRoot(const Renderer& renderer) {
  // The nearest match decides what moves as one: the character's body, else its rigid body, else
  // the renderer by itself.
  if (auto* body = renderer.GetComponentInParent<Mainbehavier>()) return body->transform();
  if (auto* rb = renderer.GetComponentInParent<Rigidbody2D>()) return rb->transform();
  return renderer.transform();
}

// True for a transform whose position matters to the game or the physics, and which must therefore
// not be shifted for the sake of the picture.
bool EntityRenderTexturePixelator::IsPhysicsOrGameplayRoot(const Transform* target) {
  if (!target) return false;
  const GameObject* o = target->gameObject();
  return o->GetComponent<Mainbehavier>() || o->GetComponent<Rigidbody2D>() || o->GetComponent<Collider2D>();
}

// Starts at the parent, so a renderer does not count as its own ancestor. It relies on
// `activeEntityRendererTransforms_` being complete.
bool EntityRenderTexturePixelator::HasEntityRendererAncestor(const Transform* current) const {
  for (const Transform* t = current ? current->parent() : nullptr; t; t = t->parent())
    if (activeEntityRendererTransforms_.count(t->GetInstanceID())) return true;
  return false;
}

// Shifts the characters onto the texel grid for the length of the pass, in two walks. The first
// notes all taking part and the roots that must not move; the second moves them. One walk would
// not do, since a child may stand in the list before its parent.
void EntityRenderTexturePixelator::SnapEntityVisualsForPixelPass(int textureWidth, int textureHeight) {
  RestoreSnappedEntityVisuals();
  const Camera* source = sourceCamera.Get();
  if (!snapEntityVisualsToPixelGrid || !source || !source->orthographic) return;
  const Vec2 texel = GetWorldPixelSize(textureWidth, textureHeight);
  // Written as a negation so that NaN is turned away as well as zero and negative sizes.
  if (!(texel.x > 0) || !(texel.y > 0)) return;
  activeEntityRendererTransforms_.clear();
  snapOffsetsByEntityRoot_.clear();
  physicsRootsThatCannotBeSnapped_.clear();

  auto takesPart = [](const Renderer* r) { return r && r->enabled() && r->gameObject()->activeInHierarchy(); };
  for (const Ref<Renderer>& ref : entityRenderers_) {
    Renderer* r = ref.Get();
    if (!takesPart(r)) continue;
    activeEntityRendererTransforms_.insert(r->transform()->GetInstanceID());
    Transform* root = GetEntitySnapRoot(*r);
    if (root == r->transform() && IsPhysicsOrGameplayRoot(root)) physicsRootsThatCannotBeSnapped_.insert(root->GetInstanceID());
  }
  for (const Ref<Renderer>& ref : entityRenderers_) {
    Renderer* r = ref.Get();
    if (!takesPart(r)) continue;
    Transform* root = GetEntitySnapRoot(*r);
    // If one renderer sits on the physics root itself, none of that root's renderers are snapped;
    // moving just the others would pull the character apart.
    if (physicsRootsThatCannotBeSnapped_.count(root->GetInstanceID())) continue;
    Transform* t = r->transform();
    // A renderer below another one is carried along by it and would be shifted twice. The second
    // test covers two renderers on one transform.
    if (HasEntityRendererAncestor(t) || originalSnappedPositions_.count(t->GetInstanceID())) continue;
    auto [it, fresh] = snapOffsetsByEntityRoot_.try_emplace(root->GetInstanceID());
    if (fresh) {
      const Vec3 p = root->position();
      const Vec3 snapped = pixelgrid::SnapToGrid(p, texel);
      // One offset for all parts of a root keeps their distances. If the root goes from x 1.23 to
      // 1.20, an arm at 1.58 goes to 1.55. Depth stays unchanged.
      it->second = Vec3{snapped.x - p.x, snapped.y - p.y, 0};
    }
    const Vec3 before = t->position();
    // Recorded before the move, as RestoreSnappedEntityVisuals has nothing else to go by.
    originalSnappedPositions_.emplace(t->GetInstanceID(), PositionRecord{t, before});
    snapOrder_.push_back(t->GetInstanceID());
    t->SetPosition(before + it->second);
  }
}

void EntityRenderTexturePixelator::RestoreSnappedEntityVisuals() {
  if (originalSnappedPositions_.empty()) return;
  // Put back in the reverse order of the moves: a transform moved before one of its descendants
  // (never the case by the ancestor rule, but cheap to honour) gets its own position last.
  for (auto id = snapOrder_.rbegin(); id != snapOrder_.rend(); ++id) {
    auto it = originalSnappedPositions_.find(*id);
    if (it == originalSnappedPositions_.end()) continue;
    if (Transform* t = it->second.transform.Get()) t->SetPosition(it->second.position);
  }
  snapOrder_.clear();
  originalSnappedPositions_.clear();
  activeEntityRendererTransforms_.clear();
  snapOffsetsByEntityRoot_.clear();
  physicsRootsThatCannotBeSnapped_.clear();
}

// ---------------------------------------------------------------- validation and probe

bool EntityRenderTexturePixelator::ValidateRenderTargets() {
  // Cleared at the start, so the check runs once per request, whatever its outcome.
  renderTargetNeedsValidation_ = false;
  Camera* pixel = entityCamera.Get();
  if (!pixel) return false;
  const int savedMask = pixel->cullingMask.value;
  bool ok = false;
  try {
    // With an empty mask the camera draws nothing and merely clears, so the texel read back should
    // be the plain background colour.
    pixel->cullingMask.value = 0;
    auto read = [](const std::shared_ptr<RenderTexture>& t) {
      std::vector<uint8_t> px;
      if (!Graphics::ReadPixels(t.get(), 0, 0, 1, 1, px) || px.size() < 4)
        throw std::runtime_error("the texel of " + t->name + " could not be read back");
      return Color{px[0] / 255.0f, px[1] / 255.0f, px[2] / 255.0f, px[3] / 255.0f};
    };
    RenderEntityTexture(entityTexture_, Color{0, 0, 0, 1});
    const Color black = read(entityTexture_);
    RenderEntityTexture(entityWhiteTexture_, Color{1, 1, 1, 1});
    const Color white = read(entityWhiteTexture_);
    // Working targets give about 1 - 0 = 1. If both read back the same, d is 0 and the
    // two-background method cannot work; 0.9 leaves room for rounding.
    const float d = ((white.r - black.r) + (white.g - black.g) + (white.b - black.b)) / 3;
    if (d > 0.9f) {
      pixel->cullingMask.value = savedMask;
      // Can throw as well, in which case `ok` stays false and the targets count as failed.
      MeasureTextureOrientation();
      ok = true;
    } else {
      Log::Error("Entity pixelation target validation failed: API=" + Graphics::apiName() + ", GPU=" + Graphics::deviceName() +
                 ", format=RGBA8, depth=D24S8, black=" + FormatColor(black) + ", white=" + FormatColor(white) +
                 ". Normal rendering restored.");
    }
  } catch (const std::exception& e) {
    Log::Error("Entity pixelation target validation failed on " + Graphics::apiName() + ": " + e.what() +
               ". Normal rendering restored.");
    ok = false;
  }
  // Reached after success and failure alike, since the catch above does not rethrow standard
  // exceptions; the orientation probe has changed the mask by then.
  pixel->cullingMask.value = savedMask;
  pixel->SetTargetTexture(entityTexture_);
  return ok;
}

// Finds out whether the texture arrives upside down by drawing a small bright sprite into the
// upper half of the view and looking for it in both halves. Does nothing for a fixed orientation
// or a perspective camera.
void EntityRenderTexturePixelator::MeasureTextureOrientation() {
  Camera* pixel = entityCamera.Get();
  const Camera* source = sourceCamera.Get();
  if (textureOrientation != TextureOrientation::Auto || !pixel || !source || !source->orthographic) return;
  SpriteRenderer* plane = outputRenderer.Get();
  Scene* scene = gameObject()->scene();
  if (!plane || !scene || !outputMaterial_) throw std::runtime_error("RenderTexture orientation probe was not visible.");

  GameObject* probe = scene->CreateObject("Entity RT orientation probe");
  // A copy, so that the white textures and the zero flip do not reach the plane's own material.
  // The flip must be off, or the probe would measure the correction along with the fault.
  auto material = std::make_shared<Material>(*outputMaterial_);
  material->SetTexture(EntityTextureId(), Texture::White());
  material->SetTexture(EntityWhiteTextureId(), Texture::White());
  material->SetFloat(TextureFlipYId(), 0.0f);
  // Removes the probe on every way out, a throw included. It is switched off before it is
  // destroyed, so it does not depend on when the destruction takes effect.
  struct ProbeGuard {
    GameObject* probe;
    ~ProbeGuard() {
      probe->SetActive(false);
      Destroy(probe);
    }
  } guard{probe};
  probe->SetLayer(temporaryLayer_);
  auto* r = probe->AddComponent<SpriteRenderer>();
  r->SetSprite(plane->spriteShared());
  r->SetMaterial(material);
  r->sortingLayerName = sortingLayerName;
  // The largest signed 16-bit number, to put the probe above the characters in its sorting layer.
  r->sortingOrder = 32767;

  const Transform* pt = pixel->transform();
  const float o = pixel->orthographicSize;
  const float near = pixel->nearClipPlane, far = pixel->farClipPlane;
  Transform* t = probe->transform();
  // Midway between the clip planes, and half the orthographic size above the centre. As the view
  // reaches from -o to +o, that is three quarters of the way up.
  t->SetPosition(pt->position() + pixel->forward() * (near + (far - near) * 0.5f) + pt->up() * (0.5f * o));
  t->SetRotation(pt->rotation());
  const Vec2 sprite = SpriteSize(*plane);
  // Makes the probe 0.3 o high in a view of 2 o, or 15 percent of it: with a centred sprite it
  // fills the height from 67.5 to 82.5 percent.
  t->SetLocalScale({0.3f * o / std::max(sprite.x, 0.0001f), 0.3f * o / std::max(sprite.y, 0.0001f), 1});

  pixel->cullingMask.value = 1 << temporaryLayer_;
  RenderEntityTexture(entityTexture_, Color{0, 0, 0, 1});
  const int w = entityTexture_->width(), h = entityTexture_->height();
  // At a height of 270 the rows read are 202 and 67, the probe's middle in the one orientation and
  // in the other.
  const float upper = Graphics::ReadPixel(entityTexture_.get(), w / 2, 3 * h / 4).r;
  const float lower = Graphics::ReadPixel(entityTexture_.get(), w / 2, h / 4).r;
  // The probe should light exactly one of the two spots; a small difference means that it was not
  // drawn, or that both are equally bright.
  if (std::fabs(upper - lower) < 0.5f) throw std::runtime_error("RenderTexture orientation probe was not visible.");
  measuredTextureFlipY_ = upper < lower;
  // ConfigureEntityCamera has already set the flip for this frame from the older value, so the new
  // one is written at once.
  outputMaterial_->SetFloat(TextureFlipYId(), measuredTextureFlipY_ ? 1.0f : 0.0f);
}
