/*
 * Keeps the save data in memory and writes the whole of it through to the file on each change.
 * Awake fixes the path and loads; after that a currency change or new record edits `playerData`
 * first, then saves, and listeners are told last. Most changes stay in memory when the write
 * fails, while a hero purchase is rolled back. An unreadable file is moved aside while loading,
 * and if that fails a flag makes each later save fail too.
 */
#include "game/save/playerdatamanager.h"

#include <algorithm>
#include <climits>
#include <filesystem>

#include "combat/data/heroinfo.h"
#include "engine/core/json_file.h"
#include "engine/core/log.h"
#include "engine/store/data_folder.h"
#include "engine/store/settings.h"

VEL_REGISTER_COMPONENT(PlayerDataManager);

void PlayerDataManager::Reflect(engine::TypeBuilder<PlayerDataManager>& t) {
  t.Field("savePath", &PlayerDataManager::savePath)
      .Field("playerData", &PlayerDataManager::playerData)
      .Field("ButtonSize", &PlayerDataManager::ButtonSize);
  t.Method("AddGameCurrency", &PlayerDataManager::AddGameCurrency)
      .Method("SaveDataToFile", &PlayerDataManager::SaveDataToFile)
      .Method("LoadData", &PlayerDataManager::LoadData);
}

void PlayerDataManager::Awake() {
  if (PlayerDataManager* first = instance.Get(); first && first != this) {
    // Returning here keeps a duplicate from reading the file or moving it aside a second time.
    engine::Destroy(gameObject());
    return;
  }
  instance = this;
  if (gameObject()->parent()) gameObject()->SetParent(nullptr, true);
  engine::DontDestroyOnLoad(gameObject());
  // Must come before LoadData, which reads `savePath`. The file name brings its own leading slash.
  savePath = engine::DataFolder::Path() + kFileName;
  LoadData();
}

// ------------------------------------------------------------------ the file

void PlayerDataManager::LoadData() {
  // Cleared first, so the early returns below leave empty data even when LoadData is called again
  // later.
  playerData = PlayerData();
  // Only a regular file of bounded size is read: whatever else stands there is unreadable.
  const engine::FileBytes file = engine::ReadRegularFile(savePath);
  if (!file.bytes) {
    // No file is a new game; a file that is there but cannot be read must not be written over.
    if (!file.missing) KeepUnreadableFileAside(file.error);
    return;
  }
  std::string error;
  std::optional<PlayerData> data = PlayerData::FromFileText(*file.bytes, &error);
  if (!data) {
    KeepUnreadableFileAside(error);
    return;
  }
  playerData = std::move(*data);
  // A negative total in the file counts as none; the file itself changes with the next save.
  playerData.gameCurrency = std::max(0, playerData.gameCurrency);
  // Runs only once `playerData` is in place, because it looks levels up through
  // GetPurchasedHeroLevel.
  MendHeroLevels();
}

// Clamps the levels in memory, then raises each setting copy that is lower than the save. With a
// top level of 6, a saved 9 becomes 6, and a setting of 4 is raised to 6. A setting that is
// already higher is left as it is. The file itself is not rewritten here.
void PlayerDataManager::MendHeroLevels() {
  bool copied = false;
  for (HeroLevelRecord& r : playerData.heroLevels) {
    const int level = std::clamp(r.level, 0, HeroInfo::kMaxLevel);
    if (level != r.level)
      engine::Log::Warning("playerdata: hero " + r.heroId + " has level " + std::to_string(r.level) +
                           " in the save, outside 0 to " + std::to_string(HeroInfo::kMaxLevel) + "; read as " +
                           std::to_string(level));
    r.level = level;
  }
  // Only the first record of a hero counts, as every reader takes the first.
  for (size_t i = 0; i < playerData.heroLevels.size(); ++i) {
    const HeroLevelRecord& r = playerData.heroLevels[i];
    // Skips a later duplicate whose level differs from the hero's first record: with records 3 and
    // then 5, the 5 is ignored. A duplicate of equal level gets through but finds the setting
    // already raised. The clamping has to be finished for all records before this comparison.
    if (GetPurchasedHeroLevel(r.heroId) != r.level) continue;
    const std::string key = HeroInfo::UpgradeSettingKey(r.heroId);
    if (r.heroId.empty() || engine::Settings::GetInt(key, 0) >= r.level) continue;
    engine::Log::Warning("playerdata: " + key + " fell behind the save; set to its level " + std::to_string(r.level));
    engine::Settings::SetInt(key, r.level);
    copied = true;
  }
  if (copied) engine::Settings::Save();
}

void PlayerDataManager::KeepUnreadableFileAside(const std::string& reason) {
  std::error_code ec;
  std::string aside;
  // Takes the first free number, since a rename onto an existing file would replace an earlier
  // kept copy. With ".corrupt-1" present the new one becomes ".corrupt-2".
  for (int n = 1;; ++n) {
    aside = savePath + ".corrupt-" + std::to_string(n);
    if (!std::filesystem::exists(aside, ec)) break;
  }
  // This overload reports failure through `ec` instead of throwing, and clears it on success, so
  // nothing left from the exists calls is mistaken for a failed rename.
  std::filesystem::rename(savePath, aside, ec);
  if (ec) {
    savingBlocked_ = true;
    engine::Log::Error("playerdata: " + savePath + " is unreadable (" + reason + ") and could not be moved aside (" +
                       ec.message() + "); playing with empty data and saving nothing over it");
    return;
  }
  engine::Log::Error("playerdata: " + savePath + " is unreadable (" + reason + "); kept as " + aside +
                     ", starting with empty data");
}

bool PlayerDataManager::SaveDataToFile() {
  std::string error;
  bool ok = false;
  // A refused save takes the same path as a failed write: logged, emitted as an event and returned
  // as false, which is what makes a purchase roll back.
  if (savingBlocked_) {
    error = "the unreadable " + savePath + " is still in the way";
  } else {
    ok = engine::DataFolder::WriteFileAtomic(savePath, playerData.ToFileText(), &error);
  }
  nlohmann::json fields = {{"file", savePath}, {"ok", ok}};
  if (!ok) {
    fields["error"] = error;
    engine::Log::Error("playerdata: not saved (" + error + "); the game goes on with its data in memory");
  }
  engine::GameEvents::Emit("save", std::move(fields));
  return ok;
}

// ------------------------------------------------------------------ currency

void PlayerDataManager::CurrencyChanged(int delta) {
  // Expects the total to be changed already. The save result is not checked, so listeners also
  // hear of a change that so far exists only in memory.
  SaveDataToFile();
  engine::GameEvents::Emit("currency", {{"value", playerData.gameCurrency}, {"delta", delta}});
  GameCurrencyChanged.Raise(playerData.gameCurrency);
}

void PlayerDataManager::AddGameCurrency(int amount) {
  if (amount <= 0) return;
  // A total beyond what the counter holds stays at its largest value rather than wrapping round.
  const int before = playerData.gameCurrency;
  // Compares with the room left before adding, because signed overflow is undefined. At 10 below
  // INT_MAX, adding 25 stops at INT_MAX and the reported delta is 10, not 25.
  playerData.gameCurrency = amount > INT_MAX - before ? INT_MAX : before + amount;
  CurrencyChanged(playerData.gameCurrency - before);
}

bool PlayerDataManager::TrySpendGameCurrency(int amount) {
  // Without this a negative amount would pass the check below and add currency.
  amount = std::max(0, amount);
  if (playerData.gameCurrency < amount) return false;
  playerData.gameCurrency -= amount;
  CurrencyChanged(-amount);
  return true;
}

// ------------------------------------------------------------------ scene results and hero levels

void PlayerDataManager::SaveSceneResult(const std::string& sceneName, float getHitCount, float avoidHitCount,
                                        float damageDeal, float timeCost) {
  SceneRecord record{sceneName, getHitCount, avoidHitCount, damageDeal, timeCost};
  auto& scenes = playerData.clearedScenes;
  auto it = std::find_if(scenes.begin(), scenes.end(), [&](const SceneRecord& r) { return r.sceneName == sceneName; });
  if (it != scenes.end()) *it = std::move(record);
  else scenes.push_back(std::move(record));
  SaveDataToFile();
}

bool PlayerDataManager::HasClearedScene(const std::string& sceneName) const {
  const auto& scenes = playerData.clearedScenes;
  return std::any_of(scenes.begin(), scenes.end(), [&](const SceneRecord& r) { return r.sceneName == sceneName; });
}

// Stores the level as given and leaves the setting copy alone; MendHeroLevels raises a lower copy
// at the next load.
void PlayerDataManager::SaveHeroLevel(const std::string& heroId, int level) {
  auto& levels = playerData.heroLevels;
  auto it = std::find_if(levels.begin(), levels.end(), [&](const HeroLevelRecord& r) { return r.heroId == heroId; });
  // The first match is the one to update, since the lookups stop there.
  if (it != levels.end()) it->level = level;
  else levels.push_back({heroId, level});
  SaveDataToFile();
}

int PlayerDataManager::GetPurchasedHeroLevel(const std::string& heroId) const {
  for (const HeroLevelRecord& r : playerData.heroLevels)
    if (r.heroId == heroId) return r.level;
  return 0;
}

PlayerDataManager::PurchaseResult PlayerDataManager::TryPurchaseHeroLevel(const std::string& heroId, int level,
                                                                        int price) {
  price = std::max(0, price);
  if (playerData.gameCurrency < price) return PurchaseResult::TooLittleCurrency;
  // A full copy, so the undo also removes a newly appended record. With 100 currency, price 30 and
  // level 2 to 3, memory holds 70 and 3 during the write; a failure brings back 100 and 2.
  const PlayerData before = playerData;
  playerData.gameCurrency -= price;
  auto& levels = playerData.heroLevels;
  auto it = std::find_if(levels.begin(), levels.end(), [&](const HeroLevelRecord& r) { return r.heroId == heroId; });
  if (it != levels.end()) it->level = level;
  else levels.push_back({heroId, level});
  // Saves directly instead of through CurrencyChanged, which would tell listeners of the payment
  // even when the write failed.
  if (!SaveDataToFile()) {
    // Neither the payment nor the level stands: the file still holds both as they were.
    playerData = before;
    engine::Log::Error("playerdata: the purchase of level " + std::to_string(level) + " for " + heroId +
                       " is undone, the save file could not be written");
    return PurchaseResult::NotSaved;
  }
  // Done before the event is raised, so a listener that reads the setting finds the new level.
  CopyLevelToSetting(heroId, level);
  engine::GameEvents::Emit("currency", {{"value", playerData.gameCurrency}, {"delta", -price}});
  GameCurrencyChanged.Raise(playerData.gameCurrency);
  return PurchaseResult::Bought;
}

void PlayerDataManager::CopyLevelToSetting(const std::string& heroId, int level) {
  const std::string key = HeroInfo::UpgradeSettingKey(heroId);
  // The larger value wins, so the copy is never lowered: buying level 3 while the setting holds 5
  // leaves 5.
  engine::Settings::SetInt(key, std::max(level, engine::Settings::GetInt(key, 0)));
  // A copy that fails to reach the disk is mended from the save file on the next start.
  if (!engine::Settings::Save())
    engine::Log::Error("playerdata: " + key + " not flushed (" + engine::Settings::lastError() +
                       "); the save file keeps the level");
}

int PlayerDataManager::GetHeroLevel(const std::string& heroId) const {
  for (const HeroLevelRecord& r : playerData.heroLevels)
    if (r.heroId == heroId) return r.level;
  // Applies only when there is no record at all; a record with level 0 still returns 0.
  return 1;
}
