// Lookups of components by type: through base classes by the registered type, through interfaces
// and unregistered subclasses by the C++ type, in parents and children, over the whole scene; and
// the hooks each class is known to handle from its registration.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/world.h"

using namespace engine;

namespace {

// Puts components from a small class tree on objects and checks which ones each lookup returns,
// and in what order. The tree has a registered base with a derived class, an unrelated sibling, a
// class that also implements a plain interface, and a subclass that is never registered, so
// lookups by registered type and by C++ type are both exercised. The last test reads the hook
// masks that registration yields per class and that an object combines from its components.
// Destroyed components are checked only after a frame has run.
class LookupBase : public Component {
  VEL_COMPONENT(LookupBase, Component)
 public:
  void OnTriggerEnter2D(Collider2D*) override {}
};
VEL_REGISTER_COMPONENT(LookupBase);

// Adds FixedUpdate to the inherited trigger hook, so its mask must show both bits.
class LookupDerived : public LookupBase {
  VEL_COMPONENT(LookupDerived, LookupBase)
 public:
  void FixedUpdate() override {}
};
VEL_REGISTER_COMPONENT(LookupDerived);

class LookupSibling : public Component {
  VEL_COMPONENT(LookupSibling, Component)
};
VEL_REGISTER_COMPONENT(LookupSibling);

// Neither a Component nor registered, so there is no registered type to search by and only the C++
// type can find it.
class ILookupInterface {
 public:
  virtual ~ILookupInterface() = default;
};

// The interface is a second base, so a pointer to it normally differs in address from a pointer to
// the component itself.
class LookupWithInterface : public Component, public ILookupInterface {
  VEL_COMPONENT(LookupWithInterface, Component)
};
VEL_REGISTER_COMPONENT(LookupWithInterface);

// Derives from a registered class without registering itself.
class LookupUnregistered : public LookupSibling {
 public:
  // Its parent's registration knows of no hooks, so relying on that would miss this override.
  void OnCollisionStay2D(const Collision2D&) override {}
};

class ComponentLookupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    World::Get().Reset();
    scene = World::Get().CreateScene("lookup");
  }
  void TearDown() override { World::Get().Reset(); }
  Scene* scene = nullptr;
};

TEST_F(ComponentLookupTest, GetComponentFindsTheFirstLiveComponentOfTheTypeOrADerivedOne) {
  GameObject* o = scene->CreateObject("o");
  auto* sibling = o->AddComponent<LookupSibling>();
  auto* derived = o->AddComponent<LookupDerived>();
  auto* withInterface = o->AddComponent<LookupWithInterface>();
  auto* unregistered = o->AddComponent<LookupUnregistered>();
  struct Case {
    const char* query;
    // Plain addresses let results of different types share one table. The interface row therefore
    // has to cast its expected pointer to the interface first, or the two addresses could differ
    // for the same object.
    const void* found;
    const void* expected;
  };
  const Case cases[] = {
      {"base finds the derived component", o->GetComponent<LookupBase>(), derived},
      {"own type", o->GetComponent<LookupDerived>(), derived},
      {"first of two of the type (a subclass counts)", o->GetComponent<LookupSibling>(), sibling},
      {"unregistered subclass by its own type", o->GetComponent<LookupUnregistered>(), unregistered},
      {"interface", o->GetComponent<ILookupInterface>(), static_cast<ILookupInterface*>(withInterface)},
      {"Component is the transform, first on every object", o->GetComponent<Component>(), o->transform()},
      {"the transform by its own type", o->GetComponent<Transform>(), o->transform()},
  };
  for (const Case& c : cases) EXPECT_EQ(c.found, c.expected) << c.query;
  // The unregistered subclass counts as a LookupSibling, and the results keep the order in which
  // the components were added.
  EXPECT_EQ(o->GetComponents<LookupSibling>(), (std::vector<LookupSibling*>{sibling, unregistered}));
  EXPECT_EQ(o->GetComponentByType(LookupBase::StaticType()), derived);

  Destroy(derived);
  // The lookups are repeated after a frame has passed since Destroy. The derived component was the
  // only match for LookupBase, so null is left.
  World::Get().RunFrames(1);
  EXPECT_EQ(o->GetComponent<LookupBase>(), nullptr) << "a destroyed component is no longer found";
  EXPECT_EQ(o->GetComponent<ILookupInterface>(), static_cast<ILookupInterface*>(withInterface));
}

TEST_F(ComponentLookupTest, ParentsAndChildrenAreSearchedNearestFirstAndInactiveOnesOnRequest) {
  GameObject* root = scene->CreateObject("root");
  auto* rootBase = root->AddComponent<LookupBase>();
  GameObject* mid = scene->CreateObject("mid", root);
  auto* midDerived = mid->AddComponent<LookupDerived>();
  GameObject* leaf = scene->CreateObject("leaf", mid);
  auto* leafSibling = leaf->AddComponent<LookupSibling>();
  // Makes leaf inactive in the hierarchy too, although its own flag is untouched.
  mid->SetActive(false);

  // The upward search takes midDerived although mid is inactive, and stops there rather than going
  // on to rootBase.
  EXPECT_EQ(leaf->GetComponentInParent<LookupBase>(), midDerived) << "the nearest ancestor's";
  EXPECT_EQ(leaf->GetComponentInParent<LookupSibling>(), leafSibling) << "the object's own first";
  // The only LookupSibling is on leaf, below mid, and an upward search does not look down.
  EXPECT_EQ(mid->GetComponentInParent<LookupSibling>(), nullptr);
  EXPECT_EQ(root->GetComponentInChildren<LookupSibling>(), nullptr) << "below an inactive child";
  EXPECT_EQ(root->GetComponentInChildren<LookupSibling>(true), leafSibling);
  EXPECT_EQ(root->GetComponentsInChildren<LookupBase>(), (std::vector<LookupBase*>{rootBase}));
  // The object's own component comes before those of its children.
  EXPECT_EQ(root->GetComponentsInChildren<LookupBase>(true), (std::vector<LookupBase*>{rootBase, midDerived}));
}

TEST_F(ComponentLookupTest, FindByTypeGoesInCreationOrderAndSeesInactiveOnesOnRequest) {
  auto* first = scene->CreateObject("a")->AddComponent<LookupDerived>();
  GameObject* hidden = scene->CreateObject("b");
  auto* second = hidden->AddComponent<LookupBase>();
  hidden->SetActive(false);
  auto* third = scene->CreateObject("c")->AddComponent<LookupBase>();
  scene->CreateObject("d")->AddComponent<LookupSibling>();

  // The LookupDerived on "a" counts as a LookupBase, "b" is inactive and "d" holds an unrelated
  // type.
  EXPECT_EQ(FindObjectsOfType<LookupBase>(), (std::vector<LookupBase*>{first, third}));
  EXPECT_EQ(FindObjectsOfType<LookupBase>(true), (std::vector<LookupBase*>{first, second, third}));
  EXPECT_EQ(FindObjectOfType<LookupDerived>(), first);
  EXPECT_EQ(FindComponentsOfType(&LookupBase::StaticType(), true).size(), 3u);
}

TEST_F(ComponentLookupTest, HooksAClassHandlesAreKnownFromItsRegistrationAndAddUpPerObject) {
  struct Case {
    const char* what;
    uint32_t hooks;
    // A mask with one bit per kind of hook, so a class that handles two expects both joined with
    // |.
    uint32_t expected;
  };
  const Case cases[] = {
      {"a class that overrides one hook", LookupBase::StaticType().hooks, kHookTriggerEnter},
      {"a derived class keeps its base's", LookupDerived::StaticType().hooks, kHookTriggerEnter | kHookFixedUpdate},
      {"a class that overrides none", LookupSibling::StaticType().hooks, 0u},
      {"the transform", Transform::StaticType().hooks, 0u},
  };
  for (const Case& c : cases) EXPECT_EQ(c.hooks, c.expected) << c.what;

  GameObject* o = scene->CreateObject("o");
  auto* base = o->AddComponent<LookupBase>();
  // The transform adds no bits, so the object's mask equals that of its one other component.
  EXPECT_EQ(o->componentHooks(), kHookTriggerEnter);
  auto* unregistered = o->AddComponent<LookupUnregistered>();
  EXPECT_EQ(unregistered->hooks(), kHookAll) << "nothing is known of an unregistered subclass";
  Destroy(unregistered);
  World::Get().RunFrames(1);
  // The mask has to be built again from what remains. Just clearing the bits of the destroyed
  // component, which had all of them, would also lose the trigger bit that base still needs.
  EXPECT_EQ(o->componentHooks(), kHookTriggerEnter);
  Destroy(base);
  World::Get().RunFrames(1);
  EXPECT_EQ(o->componentHooks(), 0u);
}

}  // namespace
