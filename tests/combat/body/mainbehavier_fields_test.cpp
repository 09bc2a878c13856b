// The creature body's scene fields are declared once, on the body itself: every kind of body below
// it (the three hero bodies, the mode-driven heroes, enemies, items) reads them from scene data,
// carries them into its copies and shows them in a state dump.
#include <gtest/gtest.h>

#include <string>

#include "combat/body/enemy.h"
#include "combat/body/item.h"
#include "combat/body/mainbehavier.h"
#include "engine/core/scene.h"
#include "heroes/kit/controlable.h"
#include "heroes/statebody/player.h"
#include "heroes/modebody/playermaincode.h"
#include "roster/modebody/aerolin.h"
#include "tests/game/game_fixture.h"

namespace {

using nlohmann::json;

struct BodyCase {
  const char* type;
  bool (*isIt)(const Mainbehavier*);
};

template <class T>
bool Is(const Mainbehavier* b) {
  return dynamic_cast<const T*>(b) != nullptr;
}

const BodyCase kBodies[] = {
    {"Mainbehavier", Is<Mainbehavier>}, {"Enemy", Is<Enemy>},     {"Item", Is<Item>},
    {"Controlable", Is<Controlable>},   {"Player", Is<Player>},   {"玩家主要代码", Is<玩家主要代码>},
    {"Aerolin", Is<Aerolin>},
};

// Values unlike every default, so a field that did not load, copy or dump shows.
const json kFields = {{"baseATK", 37.5},     {"ATKpercent", 0.25}, {"strengthy", 3.5},  {"isagent", true},
                      {"iscontrolable", true}, {"isInvincible", true}, {"attacking", true}, {"parrying", true},
                      {"jumping", true},       {"jumpable", true},     {"attackcount", 4}};

void ExpectFields(const Mainbehavier* b, const std::string& where) {
  SCOPED_TRACE(where);
  EXPECT_FLOAT_EQ(b->baseATK, 37.5f);
  EXPECT_FLOAT_EQ(b->ATKpercent, 0.25f);
  EXPECT_FLOAT_EQ(b->strengthy, 3.5f);
  EXPECT_EQ(b->currentElement, Mainbehavier::Element::火);
  EXPECT_TRUE(b->isagent && b->iscontrolable && b->isInvincible && b->attacking && b->parrying && b->jumping &&
              b->jumpable);
  EXPECT_EQ(b->attackcount, 4);
}

using MainbehavierFields = game_test::GameWorld;

TEST_F(MainbehavierFields, EveryBodyReadsCopiesAndDumpsTheBodysOwnFields) {
  json objects = json::array();
  for (const BodyCase& c : kBodies) {
    json component = kFields;
    component["type"] = c.type;
    component["currentElement"] = "火";
    // Asleep, so that nothing a body does on waking overwrites what the scene data gave it.
    objects.push_back({{"name", std::string("Body-") + c.type}, {"active", false}, {"components", json::array({component})}});
  }
  WriteScene("BodyFields", objects);
  engine::Scene* scene = Load("BodyFields");
  ASSERT_NE(scene, nullptr);

  const json dump = engine::World::Get().DumpState();
  for (const BodyCase& c : kBodies) {
    SCOPED_TRACE(c.type);
    const std::string name = std::string("Body-") + c.type;
    engine::GameObject* o = nullptr;  // asleep, so not found by name: the scene's roots hold it
    for (const auto& root : scene->roots())
      if (root->name() == name) o = root.get();
    ASSERT_NE(o, nullptr);
    const auto* body = o->GetComponent<Mainbehavier>();
    ASSERT_NE(body, nullptr);
    ASSERT_TRUE(c.isIt(body));
    ExpectFields(body, "as loaded");

    engine::GameObject* copy = engine::Instantiate(o);
    ASSERT_NE(copy, nullptr);
    ExpectFields(copy->GetComponent<Mainbehavier>(), "in its copy");

    const json* dumped = nullptr;
    for (const json& d : dump["objects"])
      if (d["name"] == name) dumped = &d["components"][c.type];
    ASSERT_NE(dumped, nullptr);
    for (const auto& [field, value] : kFields.items()) EXPECT_EQ((*dumped)[field], value) << field;
    EXPECT_TRUE(dumped->contains("currentElement"));
  }
}

// A negative health or maximum health is a content slip: every kind of body refuses it at load,
// naming the file, the field's path and the value, and the scene does not load; 0 is a value.
TEST_F(MainbehavierFields, EveryBodyRefusesANegativeHealthOrMaximumHealthAndTakesZero) {
  struct Value {
    const char* field;
    json value;
    const char* shows;
  };
  const Value refused[] = {{"health", -1, "-1"}, {"MaxHealth", -0.5, "-0.5"}, {"health", -1e30, "-1e+30"}};
  for (const BodyCase& c : kBodies) {
    for (const Value& v : refused) {
      SCOPED_TRACE(std::string(c.type) + " " + v.field + " " + v.shows);
      WriteScene("NegativeHealth", json::array({{{"name", "Body"},
                                                 {"active", false},
                                                 {"components", json::array({{{"type", c.type}, {v.field, v.value}}})}}}));
      try {
        Load("NegativeHealth");
        ADD_FAILURE() << "loaded";
      } catch (const engine::ContentError& e) {
        EXPECT_NE(e.file.find("NegativeHealth.json"), std::string::npos) << e.what();
        EXPECT_EQ(e.jsonPath, std::string("objects[0].components[0].") + v.field) << e.what();
        EXPECT_NE(std::string(e.what()).find(std::string("at least 0 (got ") + v.shows + ")"), std::string::npos)
            << e.what();
      }
    }
    SCOPED_TRACE(c.type);
    WriteScene("ZeroHealth", json::array({{{"name", "Body"},
                                           {"active", false},
                                           {"components", json::array({{{"type", c.type}, {"health", 0}, {"MaxHealth", 0}}})}}}));
    engine::Scene* scene = Load("ZeroHealth");
    ASSERT_NE(scene, nullptr);
    ASSERT_EQ(scene->roots().size(), 1u);
    const auto* body = scene->roots().front()->GetComponent<Mainbehavier>();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->health, 0.0f);
    EXPECT_EQ(body->MaxHealth, 0.0f);
  }
}

}  // namespace
