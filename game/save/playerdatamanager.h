// The owner of the game's only save file, "playerdata.json" in the persistent data folder (the
// --data-dir folder when one is given): the currency (Quillet), the result of every cleared scene
// and the hero level list. The challenge start and the upgrade shop spend currency through it, the
// battle summary adds the boss reward and saves the scene result, and the stage list asks it which
// scenes were cleared.
//
// Lifecycle: the game manager makes one from its template in every scene; the first one wins, and
// later copies destroy their own object at creation. The winner survives scene loads, reads the
// file once as it is created and keeps the data in memory from then on. Every change rewrites the
// whole file before any listener of GameCurrencyChanged hears of it.
//
// The file is never left half-written or lost:
// - each save writes a temporary file beside it, flushes it and renames it over the old one;
// - a file that exists but cannot be read or taken as save data is renamed aside
//   ("playerdata.json.corrupt-<n>") and logged, and the run starts with empty data; should the
//   rename fail, nothing is ever written over that file in this run (saves are refused, logged);
// - a save that fails is logged (and reported as a `save` event with "ok": false); the game goes on
//   with its data in memory and the next change tries again.
// Every save is a `save` event (file, ok) and every currency change a `currency` event (value, delta)
// in the game's event log.
//
// A hero upgrade is bought in one write: the currency it costs and the level it gives go into the
// file together (its hero-level records), so a crash or a failed write can neither give a level for
// free nor take currency for nothing. The stored setting "HeroUpgrade.<id>.Level" that fighting
// bodies read is a copy, written after the file; a copy that fell behind (a crash in between) is
// brought up to the file's level when the file is read. Hero levels in the file outside 0 to 6 (a
// stale or hand-edited save) read as the nearest end, logged.
#pragma once

#include <string>

#include "engine/core/event.h"
#include "engine/core/scene.h"
#include "game/save/playerdata.h"

class PlayerDataManager : public engine::Component {
  VEL_COMPONENT(PlayerDataManager, engine::Component)

 public:
  static constexpr const char* kFileName = "/playerdata.json";

  static inline engine::Ref<PlayerDataManager> instance;
  // Raised with the new total after every change of the currency (after the save).
  engine::Event<int> GameCurrencyChanged;
  std::string savePath;
  PlayerData playerData;
  float ButtonSize = 0;  // scene data only

  [[nodiscard]] int GameCurrency() const { return playerData.gameCurrency; }
  // Adds a positive amount; nothing for 0 or less.
  void AddGameCurrency(int amount);
  // Spends `amount` (a negative amount counts as 0) when there is enough; false and no change
  // otherwise. Spending 0 succeeds, saves and raises.
  bool TrySpendGameCurrency(int amount);
  // The scene's record is replaced in place (the last result wins) or appended; then saved.
  void SaveSceneResult(const std::string& sceneName, float getHitCount, float avoidHitCount, float damageDeal,
                       float timeCost);
  [[nodiscard]] bool HasClearedScene(const std::string& sceneName) const;
  [[nodiscard]] std::vector<SceneRecord>& GetAllSceneRecords() { return playerData.clearedScenes; }
  void SaveHeroLevel(const std::string& heroId, int level);
  // The level bought for the hero: its first record's level, 0 when it has none.
  [[nodiscard]] int GetPurchasedHeroLevel(const std::string& heroId) const;

  enum class PurchaseResult { Bought, TooLittleCurrency, NotSaved };
  // Pays `price` (a negative price counts as 0) and records `level` for the hero, both in one write
  // of the file. Bought: saved, the setting copy written and flushed, then the `currency` event and
  // GameCurrencyChanged. Otherwise nothing has changed, in memory or on disk.
  PurchaseResult TryPurchaseHeroLevel(const std::string& heroId, int level, int price);
  // The first record's level, 1 when the hero has none.
  [[nodiscard]] int GetHeroLevel(const std::string& heroId) const;

  // Rewrites the file from memory; false when the write failed (logged, data kept in memory).
  bool SaveDataToFile();
  // Reads the file into memory (see the header comment for what an unreadable file becomes).
  void LoadData();

  // Whether saves are refused because an unreadable file could not be moved out of the way.
  [[nodiscard]] bool savingBlocked() const { return savingBlocked_; }

  void Awake() override;

  static void Reflect(engine::TypeBuilder<PlayerDataManager>& t);

 private:
  void KeepUnreadableFileAside(const std::string& reason);
  void MendHeroLevels();
  static void CopyLevelToSetting(const std::string& heroId, int level);
  void CurrencyChanged(int delta);
  bool savingBlocked_ = false;
};
