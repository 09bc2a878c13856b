// The hero and item data assets: reading them from content/data through reflection, the level
// lookup with its placeholder, the blank-id rule, what a broken or out-of-range file gives, and the
// shipped content: every hero of a shipped roster has a definition that points back at it.
#include <filesystem>
#include <set>

#include "engine/core/data_asset.h"
#include "heroes/data/characterdata.h"
#include "combat/data/heroinfo.h"
#include "heroes/data/itemdata.h"
#include "tests/game/game_fixture.h"

namespace game_test {
namespace {

// Writes small JSON files into a content folder of its own, loads them as hero, item or character
// assets and checks what comes out. A test goes through WriteData and then LoadAsset, in that
// order, because a loaded asset is cached by name and later loads return the same instance. The
// fixture therefore empties the three caches before and after each test. The last test turns away
// from the written files and points the content root at the shipped content instead.
class DataAssetTest : public GameWorld {
 public:
  void SetUp() override {
    GameWorld::SetUp();
    std::filesystem::create_directories(root / "content" / "data");
    // An instance cached under the same name by an earlier test would be returned in place of the
    // file this test writes.
    engine::DataAssets<HeroInfo>::ClearCache();
    engine::DataAssets<ItemData>::ClearCache();
    engine::DataAssets<CharacterData>::ClearCache();
  }
  void TearDown() override {
    // Emptied again so that no instance read from this test's files outlives it and answers a
    // later load in the same process.
    engine::DataAssets<HeroInfo>::ClearCache();
    engine::DataAssets<ItemData>::ClearCache();
    engine::DataAssets<CharacterData>::ClearCache();
    GameWorld::TearDown();
  }
  void WriteData(const std::string& name, const json& j) const { WriteFile("data/" + name + ".json", j); }
};

TEST_F(DataAssetTest, LevelLookupTakesTheFirstEntryOfALevelAndMakesUpTheMissingOnes) {
  // The entries are out of order, hold a null and list level 3 twice, so a lookup that used the
  // level as an index, or did not skip the null, would fail here. The blank text of level 2 mixes
  // a space, a tab and the full-width space U+3000.
  WriteData("DaHero", {{"Id", "DaHero"},
                       {"levelEffects", json::array({{{"level", 3}, {"cost", 90}, {"description", "三级"}},
                                                     {{"level", 1}, {"cost", 40}, {"description", "一级"}},
                                                     nullptr,
                                                     {{"level", 3}, {"cost", 5}, {"description", "重复"}},
                                                     {{"level", 2}, {"cost", -5}, {"description", " \t\u3000"}}})}});
  std::shared_ptr<HeroInfo> info = HeroInfo::LoadAsset("DaHero");
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(HeroInfo::LoadAsset("DaHero"), info) << "one shared instance per run";

  // `cost` is the number as stored and `price` is what Price() makes of it. They differ for level
  // 2 alone: -5 is stored, 0 is paid.
  struct Case {
    int level;
    int cost, price;
    const char* shown;
  };
  const Case cases[] = {
      {1, 40, 40, "一级"},
      {3, 90, 90, "三级"},                       // the first of two entries wins
      {2, -5, 0, "升级效果待配置"},               // a negative cost is paid as 0; a blank text is the placeholder
      {4, 1, 1, "升级效果待配置"},                // no entry: the placeholder level
      {6, 1, 1, "升级效果待配置"},
  };
  for (const Case& c : cases) {
    const HeroLevelEffect e = info->GetLevelEffect(c.level);
    EXPECT_EQ(e.level, c.level);
    EXPECT_EQ(e.cost, c.cost) << "level " << c.level;
    EXPECT_EQ(e.Price(), c.price) << "level " << c.level;
    EXPECT_EQ(e.ShownDescription(), c.shown) << "level " << c.level;
  }
  // The five are the entries as written, the null and the second level 3 included. The count comes
  // after the lookups of levels 4 and 6, which would have made it seven if placeholders were
  // stored.
  EXPECT_EQ(info->levelEffects.size(), 5u) << "a placeholder is never added to the list";
}

TEST_F(DataAssetTest, AHeroWithoutLevelsSellsSixPlaceholderLevels) {
  // An empty object is a valid file: each missing key keeps its default and the load succeeds,
  // whereas an empty array at the top is a content error.
  WriteData("DaBare", json::object());
  std::shared_ptr<HeroInfo> info = HeroInfo::LoadAsset("DaBare");
  ASSERT_NE(info, nullptr);
  for (int level = 1; level <= 6; ++level) {
    const HeroLevelEffect e = info->GetLevelEffect(level);
    EXPECT_EQ(e.level, level);
    EXPECT_EQ(e.cost, 1);
    // The raw field is compared, not ShownDescription(), so the text must be in the made-up entry
    // itself.
    EXPECT_EQ(e.description, "升级效果待配置");
  }
}

TEST_F(DataAssetTest, ABlankIdKeysTheHeroByItsAssetName) {
  struct Case {
    std::string id, want;
  };
  // White space beyond ASCII counts as blank too: the full-width space U+3000 and the no-break
  // space U+00A0. An id with any text in it is taken unchanged, so the last case keeps its outer
  // spaces, and they also end up in the settings key.
  const Case cases[] = {{"", "DaKey"},          {"   ", "DaKey"}, {"\u3000\u3000", "DaKey"}, {"\t\n", "DaKey"},
                        {"\u00a0", "DaKey"},    {"剑士", "剑士"}, {" 剑士 ", " 剑士 "}};
  for (const Case& c : cases) {
    // Every case rewrites the same DaKey file. Without this the second case would get the first
    // one's cached instance and its old id.
    engine::DataAssets<HeroInfo>::ClearCache();
    WriteData("DaKey", {{"Id", c.id}});
    std::shared_ptr<HeroInfo> info = HeroInfo::LoadAsset("DaKey");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->HeroId(), c.want) << "id \"" << c.id << "\"";
    EXPECT_EQ(HeroInfo::UpgradeSettingKey(info->HeroId()), "HeroUpgrade." + c.want + ".Level");
  }
  // The two bytes are the start of U+3000, which is E3 80 80 in UTF-8. The check must neither read
  // past the end for the third byte nor take the fragment for a space.
  EXPECT_FALSE(HeroInfo::IsBlank("\xe3\x80")) << "a cut-off character is not white space";
  // The explicit length 3 keeps the zero byte in the string. Built from the literal alone, the
  // string would stop after the first space and be blank.
  EXPECT_FALSE(HeroInfo::IsBlank(std::string(" \0 ", 3)));
}

TEST_F(DataAssetTest, OutOfRangeLevelsAndIndicesAreLeftOutOrMendedWithAWarningNamingTheFile) {
  // 0 and 7 lie just outside the two ends of the range 1 to 6. The last level is the lowest int,
  // written as a subtraction because 2147483648 does not fit an int before the minus sign is
  // applied.
  WriteData("DaRange", {{"energyBarSpriteIndex", -3},
                        {"levelEffects", json::array({{{"level", 0}, {"cost", 9}},
                                                      {{"level", 2}, {"cost", 20}},
                                                      {{"level", 7}, {"cost", 9}},
                                                      {{"level", -2147483647 - 1}, {"cost", 9}}})}});
  // The capture has to exist before the load, as the warnings are logged while the file is read,
  // and a cached asset is not read again.
  engine::Log::Capture log;
  std::shared_ptr<HeroInfo> info = HeroInfo::LoadAsset("DaRange");
  ASSERT_NE(info, nullptr);
  ASSERT_EQ(info->levelEffects.size(), 1u) << "only the level within 1 to 6 stays";
  // The entry for level 2 was at index 1 in the file and moves to index 0 once the others are
  // dropped.
  EXPECT_EQ(info->levelEffects[0]->level, 2);
  EXPECT_EQ(info->energyBarSpriteIndex, 0);
  // The warnings count positions as in the file, so level 7 is reported at index 2 although a
  // single entry is left afterwards.
  EXPECT_TRUE(log.Contains("DaRange.json: levelEffects[0] is for level 0"));
  EXPECT_TRUE(log.Contains("levelEffects[2] is for level 7"));
  EXPECT_TRUE(log.Contains("energyBarSpriteIndex -3"));
}

TEST_F(DataAssetTest, ABrokenFileIsAContentErrorNamingFileAndKeyAndAnEscapingNameIsNoAsset) {
  struct Case {
    const char* name;
    json body;
    const char* where;
  };
  // `where` is the path to the offending key, in order: an unknown key, a wrong type deep inside a
  // list, a number in place of a list, a sprite that cannot be found, and a top level that is no
  // object.
  const Case cases[] = {
      {"DaTypo", {{"Idd", "x"}}, ".Idd"},
      {"DaKind", {{"levelEffects", json::array({{{"level", "一"}}})}}, ".levelEffects[0].level"},
      {"DaNotList", {{"levelEffects", 3}}, ".levelEffects"},
      {"DaSprite", {{"sprite", "nosheet/none"}}, ".sprite"},
      {"DaArray", json::array(), "(top)"},
  };
  for (const Case& c : cases) {
    WriteData(c.name, c.body);
    try {
      (void)HeroInfo::LoadAsset(c.name);
      // Reached only if nothing was thrown. An exception of another type passes the catch below
      // and fails the test through the framework.
      ADD_FAILURE() << c.name << " loaded";
    } catch (const engine::ContentError& e) {
      EXPECT_NE(std::string(e.what()).find(std::string(c.name) + ".json"), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.where), std::string::npos) << e.what();
    }
  }
  // This file lies beside the data folder and does exist, so the null for "../Outside" shows that
  // the name itself is refused, not that the file was not found.
  WriteFile("Outside.json", json::object());
  for (const char* escaping : {"../Outside", "/etc/passwd", "a\\b", ""}) EXPECT_EQ(HeroInfo::LoadAsset(escaping), nullptr);
  // A missing file gives null without an exception, which keeps "no such asset" apart from "asset
  // is broken".
  EXPECT_EQ(HeroInfo::LoadAsset("DaMissing"), nullptr);
}

TEST_F(DataAssetTest, ItemsAndCharacterRecordsReadTheirEnumerationsByName) {
  WriteData("DaSword", {{"ItemName", "青锋剑"}, {"_ItemType", "Weapon"}, {"ATK", 12.5}});
  // An enumeration may also be given as its number: 1 is read as Loot.
  WriteData("DaGem", {{"ItemName", "碎晶"}, {"_ItemType", 1}});
  WriteData("DaChar", {{"Name", "见习剑士"}, {"E", "雷"}, {"CharaWeaponType", "Heavysword"}});
  std::shared_ptr<ItemData> sword = ItemData::LoadAsset("DaSword");
  std::shared_ptr<ItemData> gem = ItemData::LoadAsset("DaGem");
  std::shared_ptr<CharacterData> c = CharacterData::LoadAsset("DaChar");
  ASSERT_TRUE(sword && gem && c);
  EXPECT_EQ(sword->ItemName, "青锋剑");
  EXPECT_EQ(sword->_ItemType, ItemData::ItemType::Weapon);
  EXPECT_FLOAT_EQ(sword->ATK, 12.5f);
  EXPECT_EQ(gem->_ItemType, ItemData::ItemType::Loot);
  EXPECT_EQ(c->E, Mainbehavier::Element::雷);
  EXPECT_EQ(c->CharaWeaponType, ItemData::WeaponType::Heavysword);
  WriteData("DaBadType", {{"_ItemType", "Shield"}});
  // A name the enumeration does not know is an error and does not fall back to a default value.
  EXPECT_THROW((void)ItemData::LoadAsset("DaBadType"), engine::ContentError);
}

// The shipped content: every hero that a shipped scene's game manager can field has a definition
// (its body's `Info`) that names that same template, with six levels for sale.
TEST_F(DataAssetTest, EveryShippedRosterHeroHasADefinitionThatPointsBackAtIt) {
  engine::Content::SetRoot(VELLORIN_SOURCE_DIR "/content");
  // A set, because several scenes may field the same hero and each needs checking once.
  std::set<std::string> heroes;
  for (const auto& entry : std::filesystem::directory_iterator(VELLORIN_SOURCE_DIR "/content/scenes")) {
    // With `false` as the last argument the parser returns a discarded value instead of throwing.
    // That value is no object, so the next line skips the file.
    const json scene = json::parse(std::ifstream(entry.path()), nullptr, false);
    if (!scene.is_object() || !scene.contains("objects")) continue;
    // A std::function rather than `auto`, since the lambda calls itself by name to go down through
    // the children.
    std::function<void(const json&)> walk = [&](const json& o) {
      for (const json& c : o.value("components", json::array()))
        if (c.value("type", "") == "gamemanager")
          for (const json& h : c.value("character", json::array()))
            if (h.is_string()) heroes.insert(h.get<std::string>());
      for (const json& child : o.value("children", json::array())) walk(child);
    };
    for (const json& o : scene["objects"]) walk(o);
  }
  ASSERT_FALSE(heroes.empty());
  for (const std::string& hero : heroes) {
    std::shared_ptr<engine::Template> t = engine::Template::LoadAsset(hero);
    ASSERT_NE(t, nullptr) << hero;
    auto* body = t->root()->GetComponent<Mainbehavier>();
    ASSERT_NE(body, nullptr) << hero;
    const HeroInfo* info = body->Info.Get();
    ASSERT_NE(info, nullptr) << "the hero template " << hero << " needs an Info: add content/data/" << hero << ".json";
    EXPECT_EQ(info->hero.Name(), hero) << info->name << " names another template";
    EXPECT_FALSE(HeroInfo::IsBlank(info->HeroId()));
    EXPECT_NE(info->sprite.Get(), nullptr) << hero << " has no portrait";
    for (int level = 1; level <= 6; ++level) {
      const auto& effects = info->levelEffects;
      // The list is searched directly because GetLevelEffect answers for a missing level too, with
      // a placeholder. Null entries are allowed in the list and are passed over.
      const bool listed = std::any_of(effects.begin(), effects.end(), [&](const auto& e) { return e && e->level == level; });
      EXPECT_TRUE(listed) << hero << " sells no level " << level;
      EXPECT_NE(info->GetLevelEffect(level).ShownDescription(), "升级效果待配置") << hero << " level " << level;
      // This catches a listed level with a zero or negative cost. It cannot reveal a missing
      // level, since the placeholder costs 1.
      EXPECT_GT(info->GetLevelEffect(level).cost, 0) << hero << " level " << level;
    }
  }
}

}  // namespace
}  // namespace game_test
