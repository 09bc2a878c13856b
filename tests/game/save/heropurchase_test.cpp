// Buying a hero level through the save-data owner: the currency and the level go into the save file
// in one write (both or neither), the stored setting the bodies read follows, a failed write undoes
// the purchase, and reading a save mends hero levels out of range and a setting that fell behind.
#include <sys/resource.h>

#include <csignal>
#include <optional>

#include "combat/data/heroinfo.h"
#include "engine/store/settings.h"
#include "game/save/playerdatamanager.h"
#include "tests/game/game_fixture.h"

namespace game_test {
namespace {

class HeroPurchase : public GameWorld {
 public:
  void SetUp() override {
    GameWorld::SetUp();
    engine::World::Get().CreateScene("PurchaseTest");
    std::filesystem::create_directories(Folder());
  }
  std::string Folder() const { return engine::DataFolder::Path(); }
  std::string SavePath() const { return Folder() + "/playerdata.json"; }
  void WriteSave(const json& j) const { std::ofstream(SavePath()) << j.dump(); }
  [[nodiscard]] std::string SaveText() const {
    std::ifstream in(SavePath(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  [[nodiscard]] json Save() const { return json::parse(SaveText()); }
  static PlayerDataManager* MakeOwner() {
    return engine::SceneManager::GetActiveScene()->CreateObject("PlayerData")->AddComponent<PlayerDataManager>();
  }
  static int Setting(const std::string& hero) { return engine::Settings::GetInt(HeroInfo::UpgradeSettingKey(hero), 0); }
  // The stored settings as a later run reads them from the disk.
  [[nodiscard]] json SettingsFile() const {
    return json::parse(std::ifstream(Folder() + "/settings.json"), nullptr, false);
  }
};

using Result = PlayerDataManager::PurchaseResult;

TEST_F(HeroPurchase, APurchasePaysAndRecordsTheLevelInOneSaveOrChangesNothing) {
  struct Case {
    int currency, price, level;
    Result result;
    int currencyAfter, levelAfter;
  };
  const Case cases[] = {
      {100, 40, 2, Result::Bought, 60, 2},
      {40, 40, 1, Result::Bought, 0, 1},             // exactly enough
      {39, 40, 1, Result::TooLittleCurrency, 39, 0},  // one short
      {0, -5, 1, Result::Bought, 0, 1},               // a negative price is paid as 0, and still saved
      {0, 1, 1, Result::TooLittleCurrency, 0, 0},
  };
  for (const Case& c : cases) {
    engine::World::Get().Reset();
    engine::World::Get().CreateScene("PurchaseTest");
    engine::GameEvents::ClearRecent();
    engine::Settings::DeleteAll();
    WriteSave({{"gameCurrency", c.currency}});
    const std::string before = SaveText();
    PlayerDataManager* owner = MakeOwner();
    std::vector<int> heard;
    owner->GameCurrencyChanged.Subscribe([&](int v) {
      heard.push_back(v);
      // Listeners run once both are on the disk.
      EXPECT_EQ(Save()["gameCurrency"], v);
      EXPECT_EQ(Save()["heroLevels"][0]["level"], c.levelAfter);
    });

    EXPECT_EQ(owner->TryPurchaseHeroLevel("PHero", c.level, c.price), c.result) << c.currency << "/" << c.price;
    EXPECT_EQ(owner->GameCurrency(), c.currencyAfter);
    EXPECT_EQ(owner->GetPurchasedHeroLevel("PHero"), c.levelAfter);
    EXPECT_EQ(Setting("PHero"), c.levelAfter);
    if (c.result == Result::Bought) {
      const json saved = Save();
      EXPECT_EQ(saved["gameCurrency"], c.currencyAfter);
      EXPECT_EQ(saved["heroLevels"], json::parse(R"([{"heroId": "PHero", "level": )" + std::to_string(c.level) + "}]"));
      EXPECT_EQ(SettingsFile()["HeroUpgrade.PHero.Level"], c.level) << "the copy is flushed at once";
      ASSERT_EQ(Events("currency").size(), 1u);
      EXPECT_EQ(Events("currency")[0]["delta"], -std::max(0, c.price));
      EXPECT_EQ(Events("currency")[0]["value"], c.currencyAfter);
      EXPECT_EQ(Events("save").size(), 1u) << "one write holds both";
      EXPECT_EQ(heard, std::vector<int>{c.currencyAfter});
    } else {
      EXPECT_EQ(SaveText(), before) << "a refused purchase writes nothing";
      EXPECT_TRUE(Events("currency").empty());
      EXPECT_TRUE(Events("save").empty());
      EXPECT_TRUE(heard.empty());
    }
  }
}

TEST_F(HeroPurchase, AnotherLevelOfTheSameHeroReplacesItsRecordAndOthersKeepTheirs) {
  WriteSave({{"gameCurrency", 500}, {"heroLevels", {{{"heroId", "Other"}, {"level", 4}}, {{"heroId", "PHero"}, {"level", 1}}}}});
  PlayerDataManager* owner = MakeOwner();
  ASSERT_EQ(owner->TryPurchaseHeroLevel("PHero", 2, 100), Result::Bought);
  ASSERT_EQ(owner->TryPurchaseHeroLevel("New", 1, 50), Result::Bought);
  EXPECT_EQ(Save()["heroLevels"], json::parse(R"([{"heroId": "Other", "level": 4}, {"heroId": "PHero", "level": 2},
                                                  {"heroId": "New", "level": 1}])"));
  EXPECT_EQ(Save()["gameCurrency"], 350);
}

// While one lives, no byte can be written to any file (the process's file size limit is 0), which
// stops root as well: a write fails as on a full disk.
class NoFileBytes {
 public:
  NoFileBytes() {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    previous_ = std::signal(SIGXFSZ, SIG_IGN);  // the write fails instead of ending the process
    rlimit none = saved_;
    none.rlim_cur = 0;
    ::setrlimit(RLIMIT_FSIZE, &none);
  }
  ~NoFileBytes() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, previous_);
  }
  NoFileBytes(const NoFileBytes&) = delete;
  NoFileBytes& operator=(const NoFileBytes&) = delete;

 private:
  rlimit saved_{};
  void (*previous_)(int) = nullptr;
};

// The write fails: neither the payment nor the level stands, in memory, in the file or in the
// stored setting.
TEST_F(HeroPurchase, AFailedWriteUndoesThePurchaseEverywhere) {
  WriteSave({{"gameCurrency", 100}, {"heroLevels", {{{"heroId", "PHero"}, {"level", 1}}}}});
  PlayerDataManager* owner = MakeOwner();
  const std::string before = SaveText();
  int heard = 0;
  owner->GameCurrencyChanged.Subscribe([&](int) { ++heard; });
  engine::Log::Capture log;

  std::optional<NoFileBytes> fullDisk(std::in_place);
  EXPECT_EQ(owner->TryPurchaseHeroLevel("PHero", 2, 40), Result::NotSaved);
  fullDisk.reset();
  EXPECT_EQ(owner->GameCurrency(), 100);
  EXPECT_EQ(owner->GetPurchasedHeroLevel("PHero"), 1);
  EXPECT_EQ(SaveText(), before);
  EXPECT_EQ(Setting("PHero"), 1) << "the copy mended at load, not raised by the failed purchase";
  EXPECT_EQ(heard, 0);
  EXPECT_TRUE(Events("currency").empty()) << "the currency never changed";
  ASSERT_EQ(Events("save").size(), 1u);
  EXPECT_EQ(Events("save")[0]["ok"], false);
  EXPECT_TRUE(log.Contains("the purchase of level 2 for PHero is undone")) << log.text;

  EXPECT_FALSE(std::filesystem::exists(SavePath() + ".tmp")) << "the failed write's temporary file is gone";
  EXPECT_EQ(owner->TryPurchaseHeroLevel("PHero", 2, 40), Result::Bought) << "the next try goes through";
  EXPECT_EQ(Save()["gameCurrency"], 60);
}

// A crash after the save file but before the settings flush leaves the copy behind; a stale or
// hand-edited save may hold levels outside 0 to 6. Reading the file mends both, logged; a setting
// that is ahead of the file is left alone.
TEST_F(HeroPurchase, ReadingTheSaveMendsLevelsOutOfRangeAndACopyThatFellBehind) {
  WriteSave({{"gameCurrency", 10},
             {"heroLevels", {{{"heroId", "Behind"}, {"level", 3}},
                             {{"heroId", "TooHigh"}, {"level", 9}},
                             {{"heroId", "Negative"}, {"level", -2}},
                             {{"heroId", "Ahead"}, {"level", 1}},
                             {{"heroId", "Behind"}, {"level", 5}}}}});
  engine::Settings::SetInt(HeroInfo::UpgradeSettingKey("Behind"), 1);
  engine::Settings::SetInt(HeroInfo::UpgradeSettingKey("Ahead"), 4);
  engine::Log::Capture log;
  PlayerDataManager* owner = MakeOwner();

  struct Case {
    const char* hero;
    int saved, setting;
  };
  for (const Case& c : {Case{"Behind", 3, 3}, Case{"TooHigh", 6, 6}, Case{"Negative", 0, 0}, Case{"Ahead", 1, 4}}) {
    EXPECT_EQ(owner->GetPurchasedHeroLevel(c.hero), c.saved) << c.hero;
    EXPECT_EQ(Setting(c.hero), c.setting) << c.hero;
  }
  EXPECT_EQ(SettingsFile()["HeroUpgrade.Behind.Level"], 3) << "the mended copy is flushed";
  EXPECT_TRUE(log.Contains("hero TooHigh has level 9 in the save, outside 0 to 6; read as 6")) << log.text;
  EXPECT_TRUE(log.Contains("hero Negative has level -2")) << log.text;
  EXPECT_TRUE(log.Contains("HeroUpgrade.Behind.Level fell behind the save")) << log.text;
  EXPECT_EQ(owner->GetHeroLevel("Nobody"), 1) << "the old lookup keeps its default";
  EXPECT_EQ(owner->GetPurchasedHeroLevel("Nobody"), 0);
}

}  // namespace
}  // namespace game_test
