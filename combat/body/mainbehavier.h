// The fighting body shared by every hero, enemy and hittable prop: health and poise, the two aura
// slots, shields and immune elements, the team and the opponent's tag, the knockback forces, the
// gates that allow walking, jumping, turning, attacking and abilities, the hit pipeline, and the
// small movement, targeting and feedback operations that owners and derived bodies call.
//
// Lifecycle: constructed with the defaults below; scene data fills the scene fields; Awake copies
// the attack-effect materials; Start runs `Initialize` (once; an override may run it earlier) and
// closes every gate of a `DisControlable` body. Each frame step writes the sprite's shader values,
// places the bar, tests for water, checks for death and runs the hit cooldown down; each physics
// step runs the timers (vulnerability, cutscene pause, auras, anger, shields, stagger, frame
// freeze, dissolve) and decays the forces. At health 0 the body dies in a fixed sequence: gates
// closed every frame, dissolve, "changecharacter" by name after 1 s (heroes) and "DestroyEvent" by
// name after 1.5 s of game time, which destroys the object; from the blow that fells it, it takes
// no hit (see TakesHits).
//
// The class is split by concern: mainbehavier.cpp (set-up, steps, gates, death, health),
// mainbehavier_hit.cpp (hit records, shields, damage), mainbehavier_elements.cpp (aura slots and
// colours), mainbehavier_move.cpp (movement, facing, probes, searches, area hit, feedback).
//
// Warning: the member `Enemy` (the opponent's tag) and `attackarea` (the area objects) hide the
// classes of the same name inside this class: write `::Enemy` and `::attackarea` for the classes.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "combat/audio/audio.h"
#include "combat/body/buffs.h"
#include "combat/body/clipwright.h"
#include "combat/body/element_react.h"
#include "combat/feedback/numberpool.h"
#include "engine/core/event.h"
#include "engine/core/scene.h"
#include "combat/feel/gameplaytimescale.h"

namespace engine {
class Animator;
class Collider2D;
class Material;
class ParticleSystem;
class Renderer;
class Rigidbody2D;
class Sprite;
class SpriteRenderer;
class Texture;
}  // namespace engine

class Attackdata;
class Shield;
class HealthBar;
class SimpleFlash;
class 元素ui;
class HeroInfo;
class GameState;

class Mainbehavier : public Kelm::Clipwright::Clipwright {
  VEL_COMPONENT(Mainbehavier, Kelm::Clipwright::Clipwright)

 public:
  // Stored in scene data by value. 燃烧 reads as 火 and 冰冻 / 烈霜 as 冰 in reactions.
  enum class Element {
    无 = 0, 火 = 1, 冰 = 2, 雷 = 3, 水 = 4, 风 = 5, 岩 = 6, 草 = 7,
    超载 = 8, 感电 = 9, 燃烧 = 10, 冰冻 = 11, 烈霜 = 12, Umbrane = 13,
  };
  enum class hitmode { q轻击 = 0, z重击 = 1 };
  enum class Team { Enemy = 0, Friend = 1, Player = 2 };
  // NoUI: no aura icons, no bar and no damage number for damage taken through gethit2.
  enum class CreatureType { Normal = 0, NoUI = 1, NoHealthbar = 2 };
  // Travels with the hit record; no behaviour depends on it.
  enum class AttackType { Normal = 0, Spread = 1 };

  Mainbehavier();
  ~Mainbehavier() override;

  // ---------------------------------------------------------------- virtual operations, in order
  void DefaultAnimation(int layer) override;
  virtual void Initialize();
  void Start() override;   // the start hook
  void Awake() override;   // the creation hook
  virtual void StartAttacking();
  virtual void StartAttacking(float extraDamagepercent, float extraStrength);
  virtual void gethit(const Attackdata& hiterstatus);
  virtual void gethit(float dam, float direction, float strength, Element element);
  virtual void gethit(float dam, float direction, float strength, Element element, hitmode hm);
  virtual void gethit(float dam, float direction, float strength, Element element, hitmode hm, float stry);
  virtual void gethit(float dam, float direction, float strength, Element element, hitmode hm, float stry,
                      bool Elementattach);
  virtual void gethit2(float dam, float direction, float strength, Element element, hitmode hm, float stry,
                       bool Elementattach, const Attackdata& from);
  void FixedUpdate() override;  // the physics step
  void Update() override;       // the frame step
  void OnDisable() override;    // a frame freeze in progress ends with the body
  virtual void moveforword(float speed1);
  virtual void moveupword(float speed1);
  virtual void JumpAbove(float speed1);
  virtual void Move(float speed1);
  virtual void Move();
  virtual void EnableEverything();
  virtual void DisableEverything();
  virtual void StopAttacking();
  virtual void FlipDirection();
  virtual void StartParry();

  // ---------------------------------------------------------------- lifecycle, gates, death
  void ShowHealthBar();
  engine::Routine StopParry();
  void DisableEverythingExpectMove();
  void EnableAi();
  void DisableAi();
  void resetattackcount();
  void FrameFrozen(float time);
  void RestoreHealth(float amount);
  void ReportTeamHealth();
  [[nodiscard]] int UpgradeLevel() const;
  [[nodiscard]] bool HasUpgrade(int level) const;
  [[nodiscard]] float GetTotalRotationZ() const;
  void changecharacter();
  void DestroyEvent();
  void Destroy();

  // ---------------------------------------------------------------- hit pipeline
  // False from the moment health is at or below 0 until the body is gone: a fallen body, dissolving
  // for 1.5 s, takes no blow, no direct damage and no tick (no number, no counter, no bar change,
  // no "hit" event), and attacks pass over it. A `respawn` body never falls: its next frame step
  // refills it, and a blow landing before that still counts.
  [[nodiscard]] bool TakesHits() const { return health > 0 || respawn; }
  float ReduceHealth(float currentdamage, Element E);
  std::shared_ptr<Shield> addShield(float a, Element E, float d);
  void getdamage(float dam, Element element);
  [[nodiscard]] float DamageTakenMultiplier() const;
  void ApplyVulnerability(float bonus, float duration);
  void GrantDodgeDamageImmunity(Mainbehavier* damageSource, float unscaledDuration);
  [[nodiscard]] bool HasDodgeDamageImmunity(const Attackdata* attackData);

  // ---------------------------------------------------------------- elements (aura slots, colours)
  [[nodiscard]] static Element elementtransform(Element e);
  // RGBA colours of the element table; a value above 13 is opaque white.
  [[nodiscard]] static engine::Color getcolorcode(Element element);
  [[nodiscard]] static engine::Color getcolorcode(Element element, uint8_t opacity);
  // The reaction table: incoming e1 against the aura e2. The result also becomes `newreaction`.
  ElementReact ElementReaction(Element e1, Element e2);
  void reactioncalculate(const std::string& react, float cd2using, float cd1using);
  // The reaction step for an element that meets a different aura; may change the running damage.
  void ifhasElement(Element e, float& damage);
  void ElementCount();
  // The attack element by the kits' index (无 火 水 烈霜 雷 风 岩 草 冰 Umbrane for 0 to 9).
  void setelement(int num);
  // 火 水 冰 雷 风 岩 草 for 1 to 7, 无 otherwise: how bodies draw a random element.
  [[nodiscard]] static Element getelement(int num);
  void setBladeColor();

  // ---------------------------------------------------------------- movement and facing
  void faceatDirection();
  void getgather(float angle, float strength);
  [[nodiscard]] float directionfacetoPosition(engine::Vec3 position) const;
  [[nodiscard]] float directionfacetotarget(engine::GameObject* target1) const;
  [[nodiscard]] float directionfacetotarget(engine::GameObject* target1, engine::Vec3 _position) const;
  void SticktoClosestTarget(float speed1);
  engine::Vec2 SticktoClosestTargetForce(float speed1);
  [[nodiscard]] bool detectClosetoEdge(float height) const;
  [[nodiscard]] bool detectClosetoSlope(float height) const;
  [[nodiscard]] static engine::Vec2 GetDownDirection(engine::Vec2 velocity);
  void SticktoGround();
  void StickToGround2();

  // ---------------------------------------------------------------- targeting
  std::vector<engine::GameObject*>& CompareDistance(std::vector<engine::GameObject*>& x) const;
  engine::GameObject* FindClosestTarget(const std::string& team);
  engine::GameObject* FindClosestFacedTarget();
  engine::GameObject* FindClosestTarget();
  engine::GameObject* FindClosestTarget2(float dy, float dx);
  engine::GameObject* FindClosestTarget(float dy, float dx);
  // The area hit on the `hitnum` nearest objects tagged `t`; entries may stay empty.
  std::vector<engine::GameObject*> attack(float dam, float strength, Element element, float hitnum, float distance,
                                          const std::string& t, AttackType AT);

  // ---------------------------------------------------------------- feedback
  void camerashake(float level);
  void camerashake();
  void CameraEffect();
  void animsound(int n);
  // The drawn record's name, or "" when there is no candidate.
  std::string DeterminSound(Audio::Type at);
  void PlaySound(const std::string& name);
  // The clip at volume 2 (the source keeps it at its most, 1) and pitch 1.
  void PlaySound(const std::shared_ptr<engine::AudioClip>& clip);
  // A burst of num particles from the body's own particle system, in the colour of its attack
  // element; the weapon's form leaves its burst from the weapon sprite's opaque pixels.
  void Startparticle(int num);
  void StartWeaponparticle(int num);
  void PlayEffect(int Effect);

  // ---------------------------------------------------------------- fields, in declaration order
  bool respawn = false;
  Team team = Team::Enemy;
  std::vector<Audio> sounds;
  std::vector<Audio> generalsounds;
  std::vector<std::shared_ptr<Shield>> AllShield;
  Audio lastsound;
  engine::Ref<engine::AudioSource> audioSource;  // the body's own, found at set-up
  std::vector<engine::LayerMask> colliders;  // 0 water, 1 a second mask (not read), 2 not read
  std::vector<Element> ImmuneElement;
  float health = 0;
  float MaxHealth = 0;
  float scale = 0;
  float cameraeffect = 0;
  hitmode selfhitmode = hitmode::q轻击;
  engine::LayerMask ground;
  engine::LayerMask building;
  float height = 0;
  float pivotadjust = 0;
  float speed = 0;
  std::shared_ptr<engine::Material> material;
  engine::Ref<engine::Animator> anim;
  float hitcd = 0;
  float ATKpercent = 0;
  float strength = 0;
  float strengthy = 0;
  float baseATK = 100;
  float ATK = 0;
  float anger = 0;
  float vulnerabilityBonus = 0;
  float vulnerabilityTimeRemaining = 0;
  bool weaponenchant = false;
  bool ai = false;
  bool attackable = false;
  bool attacking = false;
  bool parrying = false;
  bool abilityable = false;
  bool jumping = false;
  bool jumpable = false;
  bool turnaroundable = false;
  bool isInvincible = false;
  bool iscontrolable = false;
  engine::AssetRef<HeroInfo> Info;
  int Level = 0;
  bool walkable = false;
  bool DisControlable = false;
  float death = 0;
  float Shakestr = 0;
  float PauseT = 0;
  engine::Ref<HealthBar> healthbar;
  std::vector<engine::Ref<engine::GameObject>> attackarea;
  engine::Ref<engine::GameObject> Camera;
  engine::Ref<engine::GameObject> floatpoint;
  engine::AssetRef<engine::Template> hb1;
  engine::Ref<engine::GameObject> GameController;
  engine::Ref<engine::GameObject> self;
  engine::Ref<engine::GameObject> Element1;
  engine::Ref<engine::GameObject> Element2;
  engine::Ref<engine::GameObject> CurrentTarget;
  engine::Ref<engine::GameObject> MainBody;
  engine::Ref<engine::Collider2D> upcoll;
  engine::Ref<engine::Collider2D> coll;
  float direction = 0;
  float Ecd1 = 0;
  float Ecd2 = 0;
  float gethitcount = 0;
  engine::Ref<engine::Rigidbody2D> rb;
  float Force = 0;
  float WalkForce = 0;
  float restriction = 0;
  float toughness = 0;
  float toughnessmax = 0;
  float stiffness = 0;
  engine::Vec2 StickForce;
  bool isdissolve = false;
  bool istouchingwater = false;
  bool isdead = false;
  bool isfrozen = false;
  bool isPause = false;
  bool isstunked = false;
  int Initialized = 0;
  int attackcount = 0;
  engine::Ref<SimpleFlash> flasheffect;
  std::array<Element, 2> Elist{Element::无, Element::无};
  std::array<engine::AssetRef<engine::Template>, 5> ElementR;
  std::array<engine::AssetRef<engine::Template>, 2> gethiteffect;
  std::vector<engine::Ref<engine::GameObject>> attackanim;
  engine::Ref<engine::GameObject> weapon;
  Element currentElement = Element::无;
  Element SelfElement = Element::无;
  ElementReact newreaction;
  engine::Ref<engine::Transform> rt;  // the world bar's placement
  float g感电计时 = 0;
  float g感电次数 = 0;
  float fade = 0;
  float FTT = 0;
  float FTTT = 0;
  GameplayTimeScaleRequest frameFreeze_;  // held while FTT runs down
  float BurnedCD = 0;
  std::string Enemy;  // the opponent's tag
  engine::Ref<engine::ParticleSystem> particle;  // on the body's own copy of the shared one
  engine::Ref<GameState> Gamemanager;  // the game manager, seen through combat/services/game_state.h
  CreatureType CType = CreatureType::Normal;
  std::vector<Buffs> selfBuff;  // carried, not read
  engine::Event<Mainbehavier*> OnGetHit;
  engine::Event<Mainbehavier*> OnAttack;
  // Attacker's instance id -> real-time second at which the protection ends.
  std::map<int64_t, double> dodgeDamageImmunityUntil;
  std::shared_ptr<engine::Texture> texture;
  engine::Vec2 textureSize;
  std::shared_ptr<engine::Sprite> _s;
  engine::Ref<engine::SpriteRenderer> _sprite;
  bool isagent = false;

  static void Reflect(engine::TypeBuilder<Mainbehavier>& t);

 protected:
  // --- set-up steps
  void CopyAttackEffectMaterials();
  // What draws an attack effect (an entry of `attackanim`): its sprite, else its particle system;
  // null when it has neither or is gone.
  static engine::Renderer* AttackEffectRenderer(const engine::Ref<engine::GameObject>& effect);
  void AdoptGameManagerAssets();
  void SetUpRenderingAndPhysics();
  void BindAuraIcons();
  // --- frame-step parts
  void WriteSpriteShaderValues();
  void PlaceHealthBar();
  void UpdateWater();
  void RunDeathSequence();
  // --- physics-step parts
  void UpdateVulnerability(float step);
  void UpdateCutscenePause();
  void UpdateAuraTimers(float step);
  void UpdateShields(float step);
  void UpdateStagger(float step);
  void UpdateBar();
  void UpdateFrameFreeze(float step);
  void UpdateDissolve(float step);
  void UpdateFreeze();
  void DecayForces();
  void UpdateElectroCharged(float step);
  void UpdateBurning(float step);
  // --- hit pipeline parts
  void AddPoise(hitmode hm);
  void TryStagger();
  void ApplyElementStep(Element element, float& damage);
  void AttachAura(Element element);
  void RunReactionEffects(const std::string& word, Element e, Element oldAura, float& damage);
  void SpawnSwirlBlast(Element oldAura);
  void SpawnOverloadBlast();
  void SpawnElectroArc(engine::GameObject* target);
  void Freeze();
  void SetFrozenLook(float froze);
  void ShowReactionWord(const std::string& word, Element e);
  // The aura icon on `icon`, or nullptr when the body has none (a creature type without UI).
  [[nodiscard]] static 元素ui* AuraIcon(const engine::Ref<engine::GameObject>& icon);
  void ShowDamageText(bool immune, float damage, Element element);
  void PlayHitEffect(Element element, hitmode hm);
  void ApplyKnockback(float strength, float direction, float stry);
  void FlashForHit(Element element);
  // --- helpers
  [[nodiscard]] engine::Vec3 Position() const;
  [[nodiscard]] bool IsInFront(engine::Vec3 candidate) const;
  engine::GameObject* FindNearest(const std::string& tag, bool inFront, float dyLimit, float dxLimit, bool store);
  void SetAnimatorEnabled(bool enabled);
  void SetGateSix(bool open);
  [[nodiscard]] bool CarriesBossEnemy() const;

 private:
  engine::RoutineHandle stopParryRoutine_;
  NumberPool::ShownBy shownNumbers_;  // the numbers and words it has up
};

VEL_ENUM(Mainbehavier::Element, {"无", 0}, {"火", 1}, {"冰", 2}, {"雷", 3}, {"水", 4}, {"风", 5}, {"岩", 6},
         {"草", 7}, {"超载", 8}, {"感电", 9}, {"燃烧", 10}, {"冰冻", 11}, {"烈霜", 12}, {"Umbrane", 13});
VEL_ENUM(Mainbehavier::hitmode, {"q轻击", 0}, {"z重击", 1});
VEL_ENUM(Mainbehavier::Team, {"Enemy", 0}, {"Friend", 1}, {"Player", 2});
VEL_ENUM(Mainbehavier::CreatureType, {"Normal", 0}, {"NoUI", 1}, {"NoHealthbar", 2});
VEL_ENUM(Mainbehavier::AttackType, {"Normal", 0}, {"Spread", 1});

// The hit record and the shield need the enumerations above.
#include "combat/body/attackdata.h"
