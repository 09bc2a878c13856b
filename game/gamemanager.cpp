#include "game/gamemanager.h"

#include "engine/core/log.h"
#include "engine/core/time.h"

VEL_REGISTER_COMPONENT(gamemanager);

void gamemanager::Reflect(engine::TypeBuilder<gamemanager>& t) {
  t.Field("ElementReaction", &gamemanager::ElementReaction)
      .Field("Particle", &gamemanager::Particle)
      .Field("sounds", &gamemanager::sounds)
      .Field("ice", &gamemanager::ice)
      .Field("colliders", &gamemanager::colliders)
      .Field("player", &gamemanager::player)
      .Field("changecharacterable", &gamemanager::changecharacterable)
      .Field("gethitcount", &gamemanager::gethitcount)
      .Field("damagedeal", &gamemanager::damagedeal)
      .Field("timecost", &gamemanager::timecost)
      .Field("avoidhitcount", &gamemanager::avoidhitcount)
      .Field("gameStatus", &gamemanager::gameStatus)
      .Field("gameMode", &gamemanager::gameMode);
  t.Method("changecharacter", &gamemanager::changecharacter);
  t.Method("ShowBattleSummary", &gamemanager::ShowBattleSummary);
}

bool gamemanager::IsGameplayPaused() {
  gamemanager* gm = instance.Get();
  return gm && gm->gameStatus;
}

void gamemanager::SetGameplayTimeScale(float value) {
  engine::Time::SetTimeScale(IsGameplayPaused() || value < 0 ? 0.0f : value);
}

void gamemanager::Awake() {
  // The newest manager wins: the older one's object goes.
  gamemanager* older = instance.Get();
  if (older && older != this) {
    if (older->gameObject() != gameObject()) engine::Destroy(older->gameObject());
  }
  instance = this;
  if (gameObject()->parent()) gameObject()->SetParent(nullptr, true);
  engine::DontDestroyOnLoad(gameObject());
  gameMode = GameMode::Normal;
  engine::Time::SetTargetFrameRate(60);
}

void gamemanager::FixedUpdate() { timecost += engine::Time::fixedDeltaTime(); }

// The hero team and its switching are not part of this manager yet: a hero's death has no next
// hero to switch to, so the request is only recorded in the developer log.
void gamemanager::changecharacter() { engine::Log::Debug("gamemanager: changecharacter with no hero team"); }

// The battle summary panel and the boss reward come with the game flow; a boss death reaches here.
void gamemanager::ShowBattleSummary() { engine::Log::Debug("gamemanager: ShowBattleSummary with no summary panel"); }
