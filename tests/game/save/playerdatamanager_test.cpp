// The save file and the currency: what a run reads from playerdata.json, what it writes back, how
// an unreadable file is kept aside instead of being overwritten, how a failed write leaves the game
// going with its data in memory, and the currency events and callbacks every change gives.
#include <sys/stat.h>
#include <unistd.h>

#include "game/save/playerdatamanager.h"
#include "tests/game/game_fixture.h"

namespace game_test {
namespace {

class SaveData : public GameWorld {
 public:
  void SetUp() override {
    GameWorld::SetUp();
    engine::World::Get().CreateScene("SaveTest");
  }
  void TearDown() override {
    if (!readOnly.empty()) ::chmod(readOnly.c_str(), 0755);
    GameWorld::TearDown();
  }

  std::string Folder() const { return engine::DataFolder::Path(); }
  std::string SavePath() const { return Folder() + "/playerdata.json"; }
  void WriteSave(const std::string& text) const { std::ofstream(SavePath(), std::ios::binary) << text; }
  [[nodiscard]] std::string ReadText(const std::string& path) const {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  [[nodiscard]] json ReadSave() const { return json::parse(ReadText(SavePath())); }
  // A new run over an emptied data folder that holds only a save file of `text`.
  void FreshRunWithSave(const std::string& text) const {
    engine::World::Get().Reset();
    engine::World::Get().CreateScene("SaveTest");
    std::filesystem::remove_all(Folder());
    std::filesystem::create_directories(Folder());
    WriteSave(text);
  }
  // A save-data owner as the game manager makes one: its creation loads the file.
  static PlayerDataManager* MakeOwner(const std::string& name = "PlayerData") {
    engine::GameObject* o = engine::SceneManager::GetActiveScene()->CreateObject(name);
    return o->AddComponent<PlayerDataManager>();
  }
  [[nodiscard]] std::vector<std::string> CorruptCopies() const {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(Folder()))
      if (e.path().filename().string().starts_with("playerdata.json.corrupt-")) out.push_back(e.path().string());
    std::sort(out.begin(), out.end());
    return out;
  }

  std::string readOnly;  // a folder made read-only by the test, writable again at tear-down
};

TEST_F(SaveData, ARunWithoutAFileStartsEmptyAndTheFirstChangeWritesTheWholeFileInOrder) {
  PlayerDataManager* owner = MakeOwner();
  EXPECT_EQ(owner->savePath, SavePath());
  EXPECT_EQ(owner->GameCurrency(), 0);
  EXPECT_FALSE(std::filesystem::exists(SavePath())) << "nothing written before a change";

  owner->AddGameCurrency(300);
  owner->SaveSceneResult("实战演练", 2, 1, 1234.5f, 65.25f);

  const std::string text = ReadText(SavePath());
  EXPECT_LT(text.find("\"clearedScenes\""), text.find("\"heroLevels\""));
  EXPECT_LT(text.find("\"heroLevels\""), text.find("\"gameCurrency\""));
  EXPECT_LT(text.find("\"sceneName\""), text.find("\"getHitCount\""));
  EXPECT_LT(text.find("\"damageDeal\""), text.find("\"timeCost\""));
  EXPECT_NE(text.find("\n    \"gameCurrency\": 300"), std::string::npos) << "indented, one value per line:\n" << text;
  EXPECT_NE(text.find("1234.5,"), std::string::npos) << "floats in their short form:\n" << text;
  EXPECT_NE(text.substr(0, 3), "\xEF\xBB\xBF") << "no byte-order mark";
  EXPECT_FALSE(std::filesystem::exists(SavePath() + ".tmp")) << "the temporary file was renamed over the save";

  const json saved = ReadSave();
  EXPECT_EQ(saved["gameCurrency"], 300);
  EXPECT_EQ(saved["heroLevels"], json::array());
  ASSERT_EQ(saved["clearedScenes"].size(), 1u);
  EXPECT_EQ(saved["clearedScenes"][0]["sceneName"], "实战演练");
  EXPECT_FLOAT_EQ(saved["clearedScenes"][0]["timeCost"].get<float>(), 65.25f);
}

// What a later run reads back is what an earlier one wrote, through a fresh owner and a fresh world.
TEST_F(SaveData, TheDataSurvivesARoundTripThroughTheFile) {
  PlayerDataManager* owner = MakeOwner();
  owner->AddGameCurrency(700);
  ASSERT_TRUE(owner->TrySpendGameCurrency(150));
  owner->SaveSceneResult("StageA", 3, 4, 500, 90);
  owner->SaveSceneResult("StageB", 0, 0, 10, 5);
  owner->SaveHeroLevel("Selvaran", 4);

  engine::World::Get().Reset();
  engine::World::Get().CreateScene("SaveTest2");
  PlayerDataManager* later = MakeOwner();
  EXPECT_EQ(later->GameCurrency(), 550);
  EXPECT_TRUE(later->HasClearedScene("StageA"));
  EXPECT_TRUE(later->HasClearedScene("StageB"));
  ASSERT_EQ(later->GetAllSceneRecords().size(), 2u);
  EXPECT_FLOAT_EQ(later->GetAllSceneRecords()[0].avoidHitCount, 4);
  EXPECT_EQ(later->GetHeroLevel("Selvaran"), 4);
  EXPECT_EQ(later->GetHeroLevel("Nobody"), 1) << "a hero without a record is at level 1";
}

// Readers take any JSON whitespace and number form, keep defaults for missing keys, ignore unknown
// ones; a negative total reads as 0 and reaches the file only with the next save.
TEST_F(SaveData, TolerantReadingOfWhatTheFileHolds) {
  struct Case {
    const char* name;
    const char* file;
    int currency;
    size_t scenes;
  };
  const Case cases[] = {
      {"a negative total reads as 0", R"({"clearedScenes":[],"heroLevels":[],"gameCurrency":-40})", 0, 0},
      {"no heroLevels list", R"({"clearedScenes":[{"sceneName":"S"}],"gameCurrency":5})", 5, 1},
      {"nulls count as missing", R"({"clearedScenes":null,"heroLevels":null,"gameCurrency":null})", 0, 0},
      {"unknown keys, odd spacing and number forms",
       "{ \"extra\" : {\"x\":1},\n\t\"gameCurrency\" : 1.2e2 ,\"clearedScenes\":[{\"sceneName\":\"S\",\"timeCost\":1E1,\"more\":true}]}", 120, 1},
      {"an empty object", "{}", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FreshRunWithSave(c.file);
    PlayerDataManager* owner = MakeOwner();
    EXPECT_EQ(owner->GameCurrency(), c.currency);
    EXPECT_EQ(owner->GetAllSceneRecords().size(), c.scenes);
    EXPECT_EQ(ReadText(SavePath()), c.file) << "reading changes nothing in the file";
    EXPECT_TRUE(CorruptCopies().empty());

    owner->SaveDataToFile();
    const json saved = ReadSave();
    EXPECT_EQ(saved["gameCurrency"], c.currency);
    EXPECT_TRUE(saved["heroLevels"].is_array()) << "the list is written back, empty";
    EXPECT_FALSE(saved.contains("extra"));
  }
}

// A file that is there but cannot be taken as save data is renamed aside (never written over), the
// error is logged naming the file, and the run starts with empty data and saves a good file later.
TEST_F(SaveData, AnUnreadableSaveIsKeptAsideAndNeverOverwritten) {
  struct Case {
    const char* name;
    std::string file;
    const char* reason;  // part of the logged error
  };
  const Case cases[] = {
      {"not JSON", "{\"gameCurrency\": 12", "parse"},
      {"truncated to nothing", "", "parse"},
      {"a text where the total belongs", R"({"gameCurrency":"lots"})", "gameCurrency should be a whole number"},
      {"a list of the wrong kind", R"({"clearedScenes":{"sceneName":"S"},"gameCurrency":3})", "clearedScenes should be a list"},
      {"a record of the wrong kind", R"({"clearedScenes":[{"sceneName":7}]})", "clearedScenes[0].sceneName should be a text"},
      {"a total out of range", R"({"gameCurrency":99999999999})", "in range"},
      {"not an object", "[1, 2]", "not a JSON object"},
      {"a number beyond a double", R"({"gameCurrency": 1e400})", "number overflow"},
      {"a time beyond a float", R"({"clearedScenes":[{"sceneName":"S","timeCost":1e39}]})", "timeCost should be a number"},
      {"nesting deeper than any save", R"({"extra": )" + std::string(5000, '[') + std::string(5000, ']') + "}", "nest"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FreshRunWithSave(c.file);
    engine::Log::Capture log;
    PlayerDataManager* owner = MakeOwner();

    EXPECT_EQ(owner->GameCurrency(), 0);
    EXPECT_TRUE(owner->GetAllSceneRecords().empty());
    EXPECT_TRUE(log.Contains(SavePath())) << log.text;
    EXPECT_TRUE(log.Contains(c.reason)) << log.text;
    EXPECT_FALSE(std::filesystem::exists(SavePath())) << "moved out of the way";
    const auto copies = CorruptCopies();
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(ReadText(copies[0]), c.file) << "kept byte for byte";

    owner->AddGameCurrency(50);
    EXPECT_EQ(ReadSave()["gameCurrency"], 50) << "a good file is saved in its place";
    EXPECT_EQ(ReadText(copies[0]), c.file) << "the kept copy is left alone";
  }
}

// A second unreadable save in a later run does not overwrite the first kept copy.
TEST_F(SaveData, EachUnreadableSaveGetsItsOwnCopy) {
  WriteSave("first bad");
  MakeOwner();
  engine::World::Get().Reset();
  engine::World::Get().CreateScene("SaveTest2");
  WriteSave("second bad");
  MakeOwner();
  const auto copies = CorruptCopies();
  ASSERT_EQ(copies.size(), 2u);
  EXPECT_EQ(ReadText(copies[0]), "first bad");
  EXPECT_EQ(ReadText(copies[1]), "second bad");
}

// A write that fails (here into a folder nobody may write to) is logged and reported as a failed
// `save`; the currency change still happens in memory, listeners still hear of it, and nothing else
// is left in the folder.
TEST_F(SaveData, AWriteIntoAReadOnlyFolderFailsCleanlyAndKeepsTheDataInMemory) {
  std::string folder;
  if (::geteuid() == 0) {
    folder = "/sys";  // permission bits do not stop root; this folder refuses new files even so
  } else {
    folder = (root / "locked").string();
    std::filesystem::create_directories(folder);
    ::chmod(folder.c_str(), 0555);
    readOnly = folder;
  }
  engine::DataFolder::SetPath(folder);
  PlayerDataManager* owner = MakeOwner();
  std::vector<int> heard;
  owner->GameCurrencyChanged.Subscribe([&](int v) { heard.push_back(v); });
  engine::Log::Capture log;

  owner->AddGameCurrency(300);
  EXPECT_FALSE(owner->SaveDataToFile());

  EXPECT_EQ(owner->GameCurrency(), 300) << "the game goes on with its data in memory";
  EXPECT_EQ(heard, std::vector<int>{300});
  EXPECT_TRUE(log.Contains("playerdata: not saved")) << log.text;
  EXPECT_FALSE(std::filesystem::exists(folder + "/playerdata.json"));
  EXPECT_FALSE(std::filesystem::exists(folder + "/playerdata.json.tmp"));
  const auto saves = Events("save");
  ASSERT_EQ(saves.size(), 2u);
  for (const auto& s : saves) {
    EXPECT_EQ(s["ok"], false);
    EXPECT_EQ(s["file"], folder + "/playerdata.json");
  }
  ASSERT_EQ(Events("currency").size(), 1u);
  EXPECT_EQ(Events("currency")[0]["value"], 300);
}

// Every change saves first, then tells: the file already holds the new total when a listener runs.
TEST_F(SaveData, CurrencyChangesSaveBeforeTheyRaiseAndLogEachChange) {
  PlayerDataManager* owner = MakeOwner();
  std::vector<std::pair<int, int>> heard;  // (value raised, value in the file at that moment)
  owner->GameCurrencyChanged.Subscribe([&](int v) { heard.push_back({v, ReadSave()["gameCurrency"].get<int>()}); });

  struct Step {
    const char* name;
    std::function<bool()> act;
    bool result;
    int total;
    bool raised;
  };
  const Step steps[] = {
      {"add 100", [&] { owner->AddGameCurrency(100); return true; }, true, 100, true},
      {"add 0 does nothing", [&] { owner->AddGameCurrency(0); return true; }, true, 100, false},
      {"add -5 does nothing", [&] { owner->AddGameCurrency(-5); return true; }, true, 100, false},
      {"spend 99", [&] { return owner->TrySpendGameCurrency(99); }, true, 1, true},
      {"spend 2 with 1 left", [&] { return owner->TrySpendGameCurrency(2); }, false, 1, false},
      {"spend 0 still saves and raises", [&] { return owner->TrySpendGameCurrency(0); }, true, 1, true},
      {"a negative spend counts as 0", [&] { return owner->TrySpendGameCurrency(-30); }, true, 1, true},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    const size_t heardBefore = heard.size();
    const size_t savesBefore = Events("save").size();
    EXPECT_EQ(s.act(), s.result);
    EXPECT_EQ(owner->GameCurrency(), s.total);
    ASSERT_EQ(heard.size(), heardBefore + (s.raised ? 1 : 0));
    EXPECT_EQ(Events("save").size(), savesBefore + (s.raised ? 1 : 0)) << "saved exactly when it changed";
    if (s.raised) {
      EXPECT_EQ(heard.back(), std::make_pair(s.total, s.total));
    }
  }
  const auto currency = Events("currency");
  ASSERT_EQ(currency.size(), 4u);
  EXPECT_EQ(currency[0]["delta"], 100);
  EXPECT_EQ(currency[1]["delta"], -99);
  EXPECT_EQ(currency[1]["value"], 1);
}

TEST_F(SaveData, SceneResultsReplaceInPlaceAndNamesCompareExactly) {
  PlayerDataManager* owner = MakeOwner();
  owner->SaveSceneResult("StageA", 1, 1, 100, 10);
  owner->SaveSceneResult("StageB", 2, 2, 200, 20);
  owner->SaveSceneResult("StageA", 9, 8, 700, 6);
  const auto& records = owner->GetAllSceneRecords();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].sceneName, "StageA") << "the first clear keeps its place";
  EXPECT_FLOAT_EQ(records[0].getHitCount, 9) << "the last result wins";
  EXPECT_FLOAT_EQ(records[0].damageDeal, 700);
  EXPECT_EQ(ReadSave()["clearedScenes"][0]["damageDeal"], 700);
  EXPECT_TRUE(Events("currency").empty()) << "a scene result raises no currency event";

  for (const char* other : {"stagea", "StageA ", "Stage", ""}) EXPECT_FALSE(owner->HasClearedScene(other)) << other;
}

// The first owner wins for the whole run; a later copy (every scene's game manager makes one)
// destroys itself and the data stays with the first.
TEST_F(SaveData, TheFirstOwnerWinsAndSurvivesSceneLoads) {
  WriteScene("SaveA", json::array());
  Load("SaveA");
  PlayerDataManager* first = MakeOwner("First");
  first->AddGameCurrency(40);
  engine::Ref<engine::GameObject> secondObject = MakeOwner("Second")->gameObject();
  Frame();
  EXPECT_FALSE(secondObject) << "the later copy destroyed its own object";
  EXPECT_EQ(PlayerDataManager::instance.Get(), first);

  Load("SaveA");
  Frame();
  ASSERT_EQ(PlayerDataManager::instance.Get(), first) << "kept across the load";
  EXPECT_EQ(first->GameCurrency(), 40);
}

}  // namespace
}  // namespace game_test
