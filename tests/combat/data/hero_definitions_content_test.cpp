// The game's own hero definitions: each one loads, names a hero template whose body carries the
// definition back (so a fielded hero reads the level bought for it), and the training zone's shop
// sells the levels of every hero whose definition lists them (a hero without levels has nothing
// to sell yet: its kit does not read a level).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/assets.h"
#include "engine/core/data_asset.h"
#include "combat/data/heroinfo.h"

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

const fs::path kContent = VELLORIN_SOURCE_DIR "/content";

json Read(const fs::path& p) { return json::parse(std::ifstream(p)); }

// The definitions: data assets that name a hero template.
std::set<std::string> Definitions() {
  std::set<std::string> out;
  for (const auto& entry : fs::directory_iterator(kContent / "data"))
    if (entry.path().extension() == ".json" && Read(entry.path()).contains("hero")) out.insert(entry.path().stem());
  return out;
}

// What the first component holding a body's fields (a team and an Info) says about `field`.
json BodyField(const json& templ, const char* field) {
  for (const json& c : templ.value("components", json::array()))
    if (c.contains("team") && c.contains(field)) return c[field];
  return nullptr;
}

TEST(HeroDefinitionsContent, EachDefinitionLoadsAndItsHeroCarriesItBack) {
  engine::Content::SetRoot(kContent.string());
  engine::DataAssets<HeroInfo>::ClearCache();
  const std::set<std::string> names = Definitions();
  EXPECT_GE(names.size(), 10u) << "the training heroes, Oriselle and the seven mode-driven heroes";
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    std::shared_ptr<HeroInfo> info;
    ASSERT_NO_THROW(info = HeroInfo::LoadAsset(name));
    ASSERT_NE(info, nullptr);
    EXPECT_FALSE(HeroInfo::IsBlank(info->HeroId()));
    EXPECT_NE(info->sprite.Get(), nullptr) << "a portrait for the shop's hero row";
    ASSERT_FALSE(info->hero.Name().empty());
    const fs::path templ = kContent / "templates" / (info->hero.Name() + ".json");
    ASSERT_TRUE(fs::exists(templ)) << templ;
    EXPECT_EQ(BodyField(Read(templ), "Info"), name) << "the body reads its bought level under this definition";
  }
  engine::DataAssets<HeroInfo>::ClearCache();
}

TEST(HeroDefinitionsContent, TheTrainingZoneShopSellsEveryHeroWithLevels) {
  const json scene = Read(kContent / "scenes" / "实战模拟区.json");
  std::set<std::string> offered;
  const std::function<void(const json&)> walk = [&](const json& o) {
    for (const json& c : o.value("components", json::array()))
      if (c.value("type", "") == "HeroUpgradeShop")
        for (const json& h : c.value("heroInfos", json::array())) offered.insert(h.get<std::string>());
    for (const json& child : o.value("children", json::array())) walk(child);
  };
  for (const json& o : scene["objects"]) walk(o);
  std::set<std::string> withLevels;
  for (const std::string& name : Definitions())
    if (!Read(kContent / "data" / (name + ".json")).value("levelEffects", json::array()).empty()) withLevels.insert(name);
  EXPECT_GE(withLevels.size(), 3u);
  EXPECT_EQ(offered, withLevels);
}

}  // namespace
