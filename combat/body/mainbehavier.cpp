// Set-up, the frame and physics steps, the gates, the attack and parry stance, death and health.
#include "combat/body/mainbehavier.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "combat/feedback/elementpool.h"
#include "combat/feedback/elementui.h"
#include "combat/body/enemy.h"
#include "combat/feedback/healthbar.h"
#include "combat/fx/fxmanager.h"
#include "combat/feedback/simpleflash.h"
#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/material.h"
#include "engine/render/particle_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture.h"
#include "engine/store/settings.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "combat/data/heroinfo.h"
#include "combat/services/game_state.h"
#include "combat/services/roguelike_run.h"
#include "combat/services/scene_service.h"
#include "combat/services/team_frames.h"
#include "combat/services/training_agent.h"


VEL_REGISTER_COMPONENT(Mainbehavier);

namespace {

constexpr int kParryLayer = 0;

}  // namespace

Mainbehavier::Mainbehavier() = default;
Mainbehavier::~Mainbehavier() = default;

void Mainbehavier::Reflect(engine::TypeBuilder<Mainbehavier>& t) {
  t.Field("respawn", &Mainbehavier::respawn)
      .Field("team", &Mainbehavier::team)
      .Field("sounds", &Mainbehavier::sounds)
      .Field("ImmuneElement", &Mainbehavier::ImmuneElement)
      // Health counts down to 0, the body's death: a negative value in content is a slip, refused at load.
      .Field("health", &Mainbehavier::health)
      .Range(0)
      .Field("MaxHealth", &Mainbehavier::MaxHealth)
      .Range(0)
      .Field("cameraeffect", &Mainbehavier::cameraeffect)
      .Field("building", &Mainbehavier::building)
      .Field("height", &Mainbehavier::height)
      .Field("pivotadjust", &Mainbehavier::pivotadjust)
      .Field("speed", &Mainbehavier::speed)
      .Field("hitcd", &Mainbehavier::hitcd)
      .Field("strength", &Mainbehavier::strength)
      .Field("ATK", &Mainbehavier::ATK)
      .Field("Info", &Mainbehavier::Info)
      .Field("Level", &Mainbehavier::Level)
      .Field("DisControlable", &Mainbehavier::DisControlable)
      .Field("attackarea", &Mainbehavier::attackarea)
      .Field("hb1", &Mainbehavier::hb1)
      .Field("MainBody", &Mainbehavier::MainBody)
      .Field("restriction", &Mainbehavier::restriction)
      .Field("toughnessmax", &Mainbehavier::toughnessmax)
      .Field("gethiteffect", &Mainbehavier::gethiteffect)
      .Field("attackanim", &Mainbehavier::attackanim)
      .Field("weapon", &Mainbehavier::weapon)
      .Field("SelfElement", &Mainbehavier::SelfElement)
      .Field("CType", &Mainbehavier::CType)
      // State that copies carry over and dumps show.
      .Field("direction", &Mainbehavier::direction)
      .Field("Enemy", &Mainbehavier::Enemy)
      .Field("anger", &Mainbehavier::anger)
      .Field("toughness", &Mainbehavier::toughness)
      .Field("isdead", &Mainbehavier::isdead)
      .Field("isstunked", &Mainbehavier::isstunked)
      // Values the heroes' scene data sets, and the state a dump of any body shows. Declared here
      // once: every body below (the heroes' three, the enemies') reads, clones and dumps them.
      .Field("baseATK", &Mainbehavier::baseATK)
      .Field("ATKpercent", &Mainbehavier::ATKpercent)
      .Field("strengthy", &Mainbehavier::strengthy)
      .Field("currentElement", &Mainbehavier::currentElement)
      .Field("isagent", &Mainbehavier::isagent)
      .Field("iscontrolable", &Mainbehavier::iscontrolable)
      .Field("isInvincible", &Mainbehavier::isInvincible)
      .Field("attacking", &Mainbehavier::attacking)
      .Field("parrying", &Mainbehavier::parrying)
      .Field("jumping", &Mainbehavier::jumping)
      .Field("jumpable", &Mainbehavier::jumpable)
      .Field("attackcount", &Mainbehavier::attackcount);

  using M = Mainbehavier;
  t.Method("StartAttacking", static_cast<void (M::*)()>(&M::StartAttacking))
      .Method("StopAttacking", &M::StopAttacking)
      .Method("StartParry", &M::StartParry)
      .Method("EnableEverything", &M::EnableEverything)
      .Method("DisableEverything", &M::DisableEverything)
      .Method("DisableEverythingExpectMove", &M::DisableEverythingExpectMove)
      .Method("EnableAi", &M::EnableAi)
      .Method("DisableAi", &M::DisableAi)
      .Method("resetattackcount", &M::resetattackcount)
      .Method("FrameFrozen", &M::FrameFrozen)
      .Method("ShowHealthBar", &M::ShowHealthBar)
      .Method("changecharacter", &M::changecharacter)
      .Method("DestroyEvent", &M::DestroyEvent)
      .Method("Destroy", &M::Destroy)
      .Method("FlipDirection", &M::FlipDirection)
      .Method("moveforword", &M::moveforword)
      .Method("faceatDirection", &M::faceatDirection)
      .Method("camerashake", static_cast<void (M::*)(float)>(&M::camerashake))
      .Method("CameraEffect", &M::CameraEffect)
      .Method("animsound", &M::animsound)
      .Method("PlaySound", static_cast<void (M::*)(const std::string&)>(&M::PlaySound))
      .Method("Startparticle", &M::Startparticle)
      .Method("StartWeaponparticle", &M::StartWeaponparticle)
      .Method("PlayEffect", &M::PlayEffect)
      .Method("setBladeColor", &M::setBladeColor)
      .Method("setelement", &M::setelement);
}

void Mainbehavier::DefaultAnimation(int layer) { (void)layer; }

// ------------------------------------------------------------------ creation and set-up

void Mainbehavier::Awake() { CopyAttackEffectMaterials(); }

// Each body tints its own attack effects, so their materials must not be the shared ones: a
// sprite's, else a particle system's, is replaced by a copy of itself.
void Mainbehavier::CopyAttackEffectMaterials() {
  for (const auto& ref : attackanim) {
    engine::Renderer* r = AttackEffectRenderer(ref);
    if (!r) continue;
    if (auto shared = r->sharedMaterial()) r->SetMaterial(std::make_shared<engine::Material>(*shared));
  }
}

engine::Renderer* Mainbehavier::AttackEffectRenderer(const engine::Ref<engine::GameObject>& effect) {
  engine::GameObject* o = effect.Get();
  if (!o) return nullptr;
  if (engine::Renderer* sprite = o->GetComponent<engine::SpriteRenderer>()) return sprite;
  return o->GetComponent<engine::ParticleSystem>();
}

void Mainbehavier::Start() {
  Initialize();
  if (DisControlable) {
    SetGateSix(false);
  }
}

void Mainbehavier::Initialize() {
  if (Initialized == 1) return;
  isfrozen = false;
  newreaction = ElementReact();
  Initialized = 1;
  colliders.assign(3, engine::LayerMask{});
  // A hero's bought upgrade level comes back with the body: from here on `Level` holds it.
  if (!Info.Empty()) Level = UpgradeLevel();

  // The shadow under the body is the scene manager's; a scene without one has no shadow.
  if (SceneService* scenes = SceneService::Current()) scenes->SetShadow(transform());

  // Without the game manager the set-up ends here, quietly, as the game's failure rule says.
  GameController = engine::FindWithTag("GameController");
  if (!GameController) return;
  Gamemanager = GameController->GetComponent<GameState>();
  if (!Gamemanager) return;
  AdoptGameManagerAssets();

  if (MaxHealth == 0) MaxHealth = health;
  else health = MaxHealth;

  fade = 1;
  ATKpercent = 100;
  isdissolve = false;
  walkable = abilityable = jumpable = turnaroundable = ai = attackable = true;
  attacking = false;
  toughness = 0;

  Camera = engine::FindWithTag("MainCamera");
  audioSource = GetComponent<engine::AudioSource>();
  SetUpRenderingAndPhysics();

  self = gameObject();
  Elist = {Element::无, Element::无};
  if (direction == 0) direction = 1;
  selfhitmode = hitmode::q轻击;

  flasheffect = GetComponent<SimpleFlash>();
  if (SimpleFlash* f = flasheffect.Get()) f->SelfStart();
  if (team == Team::Player) currentElement = Element::无;
  if (CType != CreatureType::NoUI) BindAuraIcons();
  setBladeColor();
}

void Mainbehavier::AdoptGameManagerAssets() {
  GameState* gm = Gamemanager.Get();
  const auto& gmColliders = gm->colliders;
  if (gmColliders.size() > 2) ground = gmColliders[2];
  generalsounds = gm->sounds;
  for (size_t i = 0; i < 2 && i < gmColliders.size(); ++i) colliders[i] = gmColliders[i];
  // The overload blast, the swirl blast and the electro arc.
  const auto& er = gm->ElementReaction;
  if (er.size() > 1) ElementR[0] = er[1];
  if (er.size() > 2) ElementR[1] = er[2];
  if (!er.empty()) ElementR[2] = er[0];

  if (!gm->Particle.empty() && gm->Particle[0]) {
    // A copy made as a child keeps its template's offset from the body, not the world origin.
    engine::InstantiateParams p;
    p.parent = gameObject();
    p.worldPositionStays = true;
    engine::GameObject* copy = engine::Instantiate(gm->Particle[0], p);
    particle = copy ? copy->GetComponent<engine::ParticleSystem>() : nullptr;
  }
}

void Mainbehavier::SetUpRenderingAndPhysics() {
  GameState* gm = Gamemanager.Get();
  auto* sr = GetComponent<engine::SpriteRenderer>();
  if (sr && gm && gm->ice) sr->SetMaterial(std::make_shared<engine::Material>(*gm->ice.Get()));
  anim = GetComponent<engine::Animator>();
  if (sr) material = sr->material();
  _sprite = sr;

  rb = GetComponent<engine::Rigidbody2D>();
  if (engine::Rigidbody2D* body = rb.Get()) {
    body->SetLinearDrag(1);
    body->SetGravityScale(7);
    body->SetCollisionDetectionMode(engine::CollisionDetectionMode2D::Continuous);
  }
  engine::Collider2D* c = GetComponent<engine::CircleCollider2D>();
  if (!c) c = GetComponent<engine::BoxCollider2D>();
  coll = c;
  engine::Collider2D* u = GetComponent<engine::BoxCollider2D>();
  if (!u) u = GetComponent<engine::Collider2D>();
  upcoll = u;
}

// Two aura icons from the scene's icon pool, one per slot; a scene without a pool shows none.
void Mainbehavier::BindAuraIcons() {
  Element1.Reset();
  Element2.Reset();
  ElementPool* pool = ElementPool::instance.Get();
  if (!pool) return;
  Element1 = pool->GetFromPool();
  if (auto* icon = Element1 ? Element1->GetComponent<元素ui>() : nullptr) icon->setparent(gameObject(), 1, height);
  Element2 = pool->GetFromPool();
  if (auto* icon = Element2 ? Element2->GetComponent<元素ui>() : nullptr) icon->setparent(gameObject(), 2, height);
}

// ------------------------------------------------------------------ world bar

void Mainbehavier::ShowHealthBar() {
  const float shownMax = MaxHealth > 0 ? MaxHealth : health;
  if (HealthBar* bar = healthbar.Get()) {
    bar->gameObject()->SetActive(true);
    bar->setMaxHealth(shownMax);
    bar->setHealth(health);
    return;
  }
  if (!hb1 || CType == CreatureType::NoUI || CType == CreatureType::NoHealthbar) return;
  engine::InstantiateParams p;
  p.parent = gameObject();
  p.worldPositionStays = true;
  engine::GameObject* copy = engine::Instantiate(hb1, p);
  if (!copy) return;
  HealthBar* bar = copy->GetComponent<HealthBar>();
  healthbar = bar;
  if (!bar) return;
  bar->setMaxHealth(shownMax);
  bar->setHealth(health);
  if (auto* canvas = copy->GetComponent<engine::Canvas>()) canvas->sortingLayerName = "UI";
  rt = copy->transform();
  if (CompareTag("Player")) {
    if (engine::Image* f = bar->fill.Get()) f->color = {99 / 255.0f, 180 / 255.0f, 66 / 255.0f, 1};
  }
}

// ------------------------------------------------------------------ frame step

void Mainbehavier::Update() {
  // A developer's key: every body spins while P is held.
  if (engine::Input::GetKey(engine::KeyCode::P)) transform()->Rotate(5);
  WriteSpriteShaderValues();
  PlaceHealthBar();
  UpdateWater();
  if (health <= 0) {
    if (respawn) {
      health = MaxHealth;
      return;
    }
    RunDeathSequence();
  }
  if (hitcd > 0) hitcd -= 1;
}

float Mainbehavier::GetTotalRotationZ() const { return transform()->MirrorSign() > 0 ? -1.0f : 1.0f; }

void Mainbehavier::WriteSpriteShaderValues() {
  engine::SpriteRenderer* sr = _sprite.Get();
  if (!gameObject()->activeInHierarchy() || !sr || !sr->sprite()) return;
  // The kept handles are taken again only when the renderer shows another sprite or the sprite
  // another sheet: copying a shared handle each frame writes its shared count, one more cache line
  // per body.
  if (_s.get() != sr->sprite()) _s = sr->spriteShared();
  const engine::Sprite* s = _s.get();
  if (texture != s->texture) texture = s->texture;
  const float w = texture ? static_cast<float>(texture->width()) : static_cast<float>(s->width);
  const float h = texture ? static_cast<float>(texture->height()) : static_cast<float>(s->height);
  textureSize = {w, h};
  engine::Material* m = material.get();
  if (!m || w == 0 || h == 0) return;
  // The pivot in the uvs the sprite is drawn with (v up from the sheet's bottom), as the pixel
  // sprite driver writes it: the creature shader measures its texels from there.
  const engine::Vec2 pivot = s->PivotUv();
  // Every body writes these every frame: their ids are looked up once, not by name each time.
  static const int kUnit = engine::Shader::PropertyToID("_Unit");
  static const int kAngle = engine::Shader::PropertyToID("_Angle");
  static const int kPivot = engine::Shader::PropertyToID("_Pivot");
  m->SetVector(kUnit, {w, h, 0, 0});
  m->SetFloat(kAngle, GetTotalRotationZ() * transform()->eulerAngles().z);
  m->SetVector(kPivot, {pivot.x, pivot.y, 0, 0});
}

void Mainbehavier::PlaceHealthBar() {
  engine::Transform* r = rt.Get();
  if (!r) return;
  const engine::Vec3 p = Position();
  r->PlaceAt({p.x, p.y + height, 0});
}

void Mainbehavier::UpdateWater() {
  engine::Collider2D* u = upcoll.Get();
  if (!u || colliders.empty()) return;
  const bool touching = u->IsTouchingLayers(colliders[0]);
  engine::Rigidbody2D* body = rb.Get();
  if (!istouchingwater && touching) {
    if (body) body->SetLinearDrag(body->linearDrag() + 12);
    speed *= 0.5f;
    istouchingwater = true;
  } else if (istouchingwater && !touching) {
    if (body) body->SetLinearDrag(body->linearDrag() - 12);
    speed *= 2;
    istouchingwater = false;
  }
}

void Mainbehavier::RunDeathSequence() {
  if (isagent) {
    if (auto* agent = GetComponent<TrainingAgentHooks>()) agent->Dead();
    return;
  }
  if (!isdead) {
    if (team == Team::Player) {
      if (GameState* gm = Gamemanager.Get()) gm->changecharacterable = false;
      Invoke("changecharacter", 1);
    }
    if (元素ui* icon = AuraIcon(Element1)) icon->ReturnToPoor();
    if (元素ui* icon = AuraIcon(Element2)) icon->ReturnToPoor();
    isdead = true;
    Invoke("DestroyEvent", 1.5f);
    engine::GameEvents::Emit("death", {{"target", gameObject()->name()}});
  }
  walkable = abilityable = attackable = jumpable = turnaroundable = ai = false;
  if (fade == 1) isdissolve = true;
  SetAnimatorEnabled(false);
}

void Mainbehavier::changecharacter() {
  GameState* gm = Gamemanager.Get();
  if (gm && gm->player.Get() == gameObject()) gm->changecharacter();
}

void Mainbehavier::DestroyEvent() {
  if (team == Team::Enemy) {
    if (RoguelikeRun* run = RoguelikeRun::Current()) {
      const int coins = engine::Random::Range(1, 8);
      for (int i = 0; i < coins; ++i) {
        run->AddMoney(1);
        if (FXManager* fx = FXManager::instance.Get()) fx->PlayFX(0, Position());
      }
    }
    if (CarriesBossEnemy()) {
      // The boss's side is finished off with it: bodies of team Enemy among those carrying the
      // boss's opponent tag (heroes are of team Player, so as placed this touches nobody).
      for (engine::GameObject* o : engine::FindGameObjectsWithTag(Enemy)) {
        auto* body = o->GetComponent<Mainbehavier>();
        if (body && body->team == Team::Enemy) body->health = 0;
      }
      if (GameState* gm = Gamemanager.Get()) gm->ShowBattleSummary();
    }
  }
  Destroy();
}

bool Mainbehavier::CarriesBossEnemy() const {
  const auto* enemy = GetComponent<::Enemy>();
  return enemy && enemy->enemyType == ::Enemy::EnemyType::Boss;
}

void Mainbehavier::Destroy() { engine::Destroy(gameObject()); }

// ------------------------------------------------------------------ physics step

void Mainbehavier::FixedUpdate() {
  const float step = engine::Time::fixedDeltaTime();
  UpdateVulnerability(step);
  UpdateCutscenePause();
  UpdateAuraTimers(step);
  if (anger >= 0) anger -= step;
  UpdateShields(step);
  UpdateStagger(step);
  UpdateBar();
  gethitcount += step;
  UpdateFrameFreeze(step);
  UpdateDissolve(step);
  UpdateFreeze();
  DecayForces();
  UpdateElectroCharged(step);
  UpdateBurning(step);
}

void Mainbehavier::UpdateVulnerability(float step) {
  if (vulnerabilityTimeRemaining <= 0) return;
  vulnerabilityTimeRemaining = std::max(0.0f, vulnerabilityTimeRemaining - step);
  if (vulnerabilityTimeRemaining == 0) vulnerabilityBonus = 0;
}

void Mainbehavier::UpdateCutscenePause() {
  GameState* gm = Gamemanager.Get();
  if (!gm) return;
  if (gm->gameMode != GameState::GameMode::Normal) {
    isPause = true;
    SetGateSix(false);
    if (team != Team::Player) SetAnimatorEnabled(false);
  } else if (isPause) {
    SetAnimatorEnabled(true);
    isPause = false;
    SetGateSix(true);
  }
}

void Mainbehavier::UpdateShields(float step) {
  for (auto& s : AllShield) s->duration -= step;
  std::erase_if(AllShield, [](const std::shared_ptr<Shield>& s) { return s->duration <= 0 || s->shieldAmount() <= 0; });
}

void Mainbehavier::UpdateStagger(float step) {
  if (!isstunked) return;
  engine::Animator* a = anim.Get();
  if (a && !jumping) a->SetTrigger("gethit");
  // A stagger lasts 10 s of physics time whatever the poise limit is.
  stiffness -= step * toughnessmax * 0.1f;
  if (stiffness <= 0) {
    isstunked = false;
    toughness = 0;
    stiffness = 0;
    if (!DisControlable) EnableEverything();
  }
}

// The bar over the body follows its health whatever changed it (a blow, a burning tick, a refill,
// a kit), as it follows its poise; it is written only when what it shows differs.
void Mainbehavier::UpdateBar() {
  HealthBar* bar = healthbar.Get();
  if (!bar) return;
  if (bar->shownHealth() != health) bar->setHealth(health);
  bar->showStiffness(isstunked ? stiffness : toughness, toughnessmax);
}

// A linear ramp from standstill back to full speed over the freeze's length; its end gives back
// whatever other effect still slows the game.
void Mainbehavier::UpdateFrameFreeze(float step) {
  if (FTT <= 0) return;
  FTT -= step;
  if (FTT > 0) {
    frameFreeze_.Set(std::clamp(1 - FTT / FTTT, 0.0f, 1.0f));
    return;
  }
  frameFreeze_.End();
  GameplayTimeScaleRequest::Apply();  // a freeze shorter than one step still ends at the composed scale
}

void Mainbehavier::OnDisable() { frameFreeze_.End(); }

void Mainbehavier::UpdateDissolve(float step) {
  if (!isdissolve) return;
  fade -= step;
  if (fade <= 0) {
    isdissolve = false;
    fade = 0;
  }
  if (SimpleFlash* f = flasheffect.Get()) {
    for (const auto& part : f->Componets) {
      engine::GameObject* o = part.Get();
      auto* sr = o ? o->GetComponent<engine::SpriteRenderer>() : nullptr;
      if (sr) sr->material()->SetFloat("_Fade", fade);
    }
  }
  if (material) material->SetFloat("_Fade", fade);
}

void Mainbehavier::DecayForces() {
  Force += (0 - Force) * 0.1f;
  WalkForce += (0 - WalkForce) * 0.1f;
  if (StickForce.x != 0 || StickForce.y != 0) {
    StickForce.x += (0 - StickForce.x) * 0.25f;
    StickForce.y += (0 - StickForce.y) * 0.25f;
  }
}

void Mainbehavier::FrameFrozen(float time) { FTT = FTTT = time; }

// ------------------------------------------------------------------ gates

void Mainbehavier::SetGateSix(bool open) {
  walkable = jumpable = turnaroundable = abilityable = ai = attackable = open;
}

void Mainbehavier::SetAnimatorEnabled(bool enabled) {
  if (engine::Animator* a = anim.Get()) a->SetEnabled(enabled);
}

void Mainbehavier::EnableEverything() {
  if (!ai) return;
  walkable = abilityable = attackable = jumpable = turnaroundable = true;
  attacking = false;
  if (team == Team::Player) {
    if (GameState* gm = Gamemanager.Get()) gm->changecharacterable = true;
  }
}

void Mainbehavier::DisableEverything() { walkable = abilityable = attackable = jumpable = turnaroundable = false; }

void Mainbehavier::DisableEverythingExpectMove() {
  walkable = turnaroundable = true;
  abilityable = attackable = jumpable = false;
}

void Mainbehavier::EnableAi() { ai = walkable = abilityable = attackable = jumpable = turnaroundable = true; }
void Mainbehavier::DisableAi() { ai = walkable = abilityable = attackable = jumpable = turnaroundable = false; }

// ------------------------------------------------------------------ attack and parry stance

void Mainbehavier::StartAttacking() { OnAttack.Raise(this); }

void Mainbehavier::StartAttacking(float extraDamagepercent, float extraStrength) {
  (void)extraDamagepercent;
  (void)extraStrength;
  OnAttack.Raise(this);
}

void Mainbehavier::StopAttacking() {
  if (parrying) {
    parrying = false;
    EnableEverything();
  }
  walkable = turnaroundable = true;
  if (!jumping) jumpable = abilityable = attackable = true;
  attacking = false;
  currentElement = Element::无;
  weaponenchant = false;
  setBladeColor();
  strengthy = 0;
}

void Mainbehavier::resetattackcount() {
  attackcount = 1;
  engine::Animator* a = anim.Get();
  if (a && a->HasParameter("attackcount", engine::AnimatorControllerParameterType::Int)) a->SetInteger("attackcount", 1);
}

void Mainbehavier::StartParry() {
  DisableEverything();
  attacking = true;
  if (engine::Animator* a = anim.Get()) a->Play("Parry");
  parrying = true;
  // Only the latest stance's timer may end it.
  StopRoutine(stopParryRoutine_);
  stopParryRoutine_ = StartRoutine(StopParry());
}

engine::Routine Mainbehavier::StopParry() {
  co_await engine::WaitSeconds(1);
  engine::Animator* a = anim.Get();
  const bool stillInParry = a && a->GetCurrentAnimatorStateInfo(kParryLayer).IsName("Parry");
  if (parrying && !stillInParry) {
    parrying = false;
    EnableEverything();
  }
}

// ------------------------------------------------------------------ health and upgrade level

void Mainbehavier::RestoreHealth(float amount) {
  if (amount <= 0 || MaxHealth <= 0) return;
  health = std::clamp(health + amount, 0.0f, MaxHealth);
  if (HealthBar* bar = healthbar.Get()) bar->setHealth(health);
  ReportTeamHealth();
}

void Mainbehavier::ReportTeamHealth() {
  if (team != Team::Player) return;
  if (TeamFrames* frames = TeamFrames::Current()) frames->ReportCharacterHealth(gameObject());
}

int Mainbehavier::UpgradeLevel() const {
  const int own = std::max(Level, 0);
  if (Info.Empty()) return own;
  const HeroInfo* info = Info.Get();
  const std::string id = info ? info->HeroId() : Info.Name();
  if (HeroInfo::IsBlank(id)) return own;
  const std::string key = HeroInfo::UpgradeSettingKey(id);
  int stored = engine::Settings::GetInt(key, 0);
  // A stale or hand-edited setting never gives more than the shop sells, nor less than nothing.
  if (stored < 0 || stored > HeroInfo::kMaxLevel) {
    engine::Log::Once(engine::LogLevel::Warning, "Mainbehavier.level." + key,
                      "Mainbehavier: stored " + key + " = " + std::to_string(stored) + " is outside 0 to " +
                          std::to_string(HeroInfo::kMaxLevel) + "; read as " +
                          std::to_string(std::clamp(stored, 0, HeroInfo::kMaxLevel)));
    stored = std::clamp(stored, 0, HeroInfo::kMaxLevel);
  }
  return std::max(stored, own);
}

bool Mainbehavier::HasUpgrade(int level) const { return level > 0 && UpgradeLevel() >= level; }
