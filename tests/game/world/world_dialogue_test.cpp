// World dialogue and interaction, played with the F key: a talking object's lines ("/" lines over
// the hero, "#" opening the challenge list, no empty bubble for a closing line feed), the input
// lock a dialogue holds and always gives back, the typewriter of the speech bubble, signs, text
// objects, the invoker's reach and its one call per press, and the touch interact button that every
// zone shows and hides.
#include "game/world/interaction.h"
#include "game/world/interactionfordialogue.h"
#include "game/world/interactiveeditor.h"
#include "game/world/sign.h"
#include "tests/game/world_fixture.h"
#include "ui/menus/buttonselector.h"

namespace world_test {
namespace {

// Counts the calls it gets by name, as a chest or a door would act on them.
class WorldTestProbe : public engine::Component {
  VEL_COMPONENT(WorldTestProbe, engine::Component)
 public:
  int opened = 0;
  void Open() { ++opened; }
  // The method is registered under the string "Open", which is how an invoker entry such as
  // {"Open", chest} can reach it without knowing this type.
  static void Reflect(engine::TypeBuilder<WorldTestProbe>& t) { t.Method("Open", &WorldTestProbe::Open); }
};
VEL_REGISTER_COMPONENT(WorldTestProbe);

class DialogueTest : public TownSquare {
 protected:
  // Builds a talking object at `x`. The component is added and filled while the object is
  // inactive, so by the time it activates its file and font size are already set. The default `x`
  // of 10 is why tests walk the hero to {10, 0, 0} to meet it.
  InteractionForDialogue* Talker(const std::string& text, int fontSize = 24, bool hint = true, float x = 10) {
    GameObject* o = Zone("Elder", {x, 0, 0});
    o->SetActive(false);
    if (hint) scene->CreateObject("w", o);
    auto* t = o->AddComponent<InteractionForDialogue>();
    t->dialogueFile = FileRef(text);
    t->fontSize = fontSize;
    o->SetActive(true);
    Frame();
    return t;
  }
  // Returns the panel, not the list: it starts inactive, so a test can tell that a hash line
  // opened the list by seeing the panel become active.
  GameObject* ChallengeList() {
    GameObject* list = scene->CreateObject("ChallengeList");
    list->AddComponent<ButtonSelector>();
    GameObject* panel = scene->CreateObject("Panel", list);
    panel->SetActive(false);
    return panel;
  }
  struct Said {
    std::string speaker, line;
    // The defaulted comparison is what lets EXPECT_EQ match whole vectors of speaker and line
    // pairs.
    bool operator==(const Said&) const = default;
  };
  // Gathers what was said so far from the recorded "dialogue" events, in order, so speakers are
  // checked by object name independently of what the bubble shows at the moment.
  std::vector<Said> Dialogue() {
    std::vector<Said> out;
    for (const auto& e : Events("dialogue")) out.push_back({e["speaker"], e["line"]});
    return out;
  }
};

TEST_F(DialogueTest, LinesGoOverTheObjectOrTheHeroAndAHashOpensTheChallengeList) {
  GameObject* panel = ChallengeList();
  // Four file lines, but three presses play them all: the third press takes the "#" and the line
  // after it together. Both hero lines lose their slash, and "/ Thank you." also loses the blank
  // behind it.
  InteractionForDialogue* elder = Talker("Welcome, traveller.\n/ Thank you.\n#\n/The list, then.");
  PutHero({10, 0, 0});
  EXPECT_EQ(runner->current.Get(), elder);
  EXPECT_TRUE(elder->indicator->activeSelf()) << "the hint marker shows in reach";

  Press(KeyCode::F);
  EXPECT_TRUE(runner->active);
  EXPECT_TRUE(GameplayPanelInputLock::IsLocked()) << "the hero stands still while the dialogue runs";
  EXPECT_EQ(bubble->Target.Get(), elder->gameObject());
  EXPECT_EQ(bubbleText->fontSize, 24);
  EXPECT_EQ(Typed(), "Welcome, traveller.");

  Press(KeyCode::F);  // the lock is held, yet Interact still reaches the dialogue
  EXPECT_EQ(bubble->Target.Get(), hero);
  EXPECT_EQ(Typed(), "Thank you.");

  Press(KeyCode::F);
  EXPECT_TRUE(panel->activeSelf()) << "the challenge list opens";
  EXPECT_EQ(bubble->Target.Get(), hero);
  EXPECT_EQ(Typed(), "The list, then.");

  panel->SetActive(false);  // the list gives its own count back when it closes
  Press(KeyCode::F);
  EXPECT_FALSE(runner->active);
  EXPECT_FALSE(GameplayPanelInputLock::IsLocked());
  EXPECT_FALSE(bubble->gameObject()->activeSelf());
  // The hash line leaves no entry of its own: three spoken lines come from a file of four.
  EXPECT_EQ(Dialogue(), (std::vector<Said>{{"Elder", "Welcome, traveller."}, {"Hero", "Thank you."}, {"Hero", "The list, then."}}));

  Press(KeyCode::F);  // and the next press starts it over
  EXPECT_TRUE(runner->active);
  EXPECT_EQ(Typed(), "Welcome, traveller.");
}

TEST_F(DialogueTest, ATrailingLineFeedEndsTheLastLineAndAClosingHashEndsTheDialogue) {
  ChallengeList();
  Talker("Only this.\r\n");
  PutHero({10, 0, 0});
  Press(KeyCode::F);
  EXPECT_EQ(Typed(), "Only this.") << "the carriage return is dropped";
  Press(KeyCode::F);
  EXPECT_FALSE(runner->active) << "the file's closing line feed opens no last, empty bubble";
  EXPECT_FALSE(bubble->gameObject()->activeSelf());

  // A blank line between two lines is still a line of the file.
  runner->current.Reset();
  // The hero steps out to 0 before the next talker is built at 20, so he enters its zone from
  // outside and it becomes the current target.
  PutHero({0, 0, 0});
  Talker("A.\n\nB.\n", 24, false, 20);
  PutHero({20, 0, 0});
  std::vector<std::string> shown;
  for (int press = 0; press < 3; ++press) {
    Press(KeyCode::F);
    shown.push_back(Typed());
  }
  // "A.\n\nB.\n" counts as three lines: the empty one in the middle takes a press of its own,
  // while the line feed at the end adds none, so the fourth press ends the dialogue.
  EXPECT_EQ(shown, (std::vector<std::string>{"A.", "", "B."}));
  Press(KeyCode::F);
  EXPECT_FALSE(runner->active);

  runner->current.Reset();
  PutHero({0, 0, 0});
  GameObject* panel = ChallengeList();
  // With nothing after the hash there is no line to show in the same press, so the second press
  // both opens the list and ends the dialogue.
  Talker("Go on.\n#", 24, true, 40);
  PutHero({40, 0, 0});
  Press(KeyCode::F);
  Press(KeyCode::F);
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_FALSE(runner->active) << "a hash on the last line opens the list and ends";
}

TEST_F(DialogueTest, LeavingOrDisablingGivesTheLockBackOnce) {
  Talker("One.\nTwo.");
  PutHero({10, 0, 0});
  Press(KeyCode::F);
  ASSERT_EQ(GameplayPanelInputLock::lockCount, 1);
  // Walking out in the middle of the talk must undo everything the first press set up: the running
  // state, the target, the bubble and the input lock.
  PutHero({30, 0, 0});
  EXPECT_FALSE(runner->active);
  EXPECT_EQ(runner->current.Get(), nullptr);
  EXPECT_FALSE(bubble->gameObject()->activeSelf());
  EXPECT_EQ(GameplayPanelInputLock::lockCount, 0);

  PutHero({10, 0, 0});
  Press(KeyCode::F);
  ASSERT_EQ(GameplayPanelInputLock::lockCount, 1);
  runner->SetEnabled(false);
  EXPECT_EQ(GameplayPanelInputLock::lockCount, 0);
  // The dialogue was already ended by the disabling above, so this extra call must leave the count
  // at 0 and not take it below.
  runner->EndDialogue();
  EXPECT_EQ(GameplayPanelInputLock::lockCount, 0) << "never released twice";
}

TEST_F(DialogueTest, ADialogueObjectWithoutAFileSaysNothingAndAChangeSceneObjectIsNeverTheTarget) {
  InteractionForDialogue* silent = Talker("", 0, false);
  // Replaces the empty text file made by Talker with no file at all; the press then has a target
  // in reach but nothing to start, and must not take the lock.
  silent->dialogueFile = {};
  PutHero({10, 0, 0});
  Press(KeyCode::F);
  EXPECT_FALSE(runner->active);
  EXPECT_FALSE(GameplayPanelInputLock::IsLocked());

  PutHero({30, 0, 0});
  // The type is changed while the hero is away, so his next entry into the zone is judged by the
  // new type.
  silent->type = InteractionForDialogue::Type::ChangeScene;
  PutHero({10, 0, 0});
  EXPECT_EQ(runner->current.Get(), nullptr);
  runner->current = silent;  // set by hand: leaving still clears it
  PutHero({30, 0, 0});
  EXPECT_EQ(runner->current.Get(), nullptr);
}

// ------------------------------------------------------------------ the bubble's typewriter

TEST_F(DialogueTest, TheBubbleTypesACharacterEveryThreeHundredthsOfASecond) {
  bubble->Target = hero;
  bubble->SetDialogue("0123456789", 30);
  struct Case {
    float after;
    size_t shown;
  };
  // At 60 frames a second a 0.03 s wait ends every second frame.
  const Case cases[] = {{0, 1}, {2 * kFrame, 2}, {8 * kFrame, 5}, {18 * kFrame, 10}, {40 * kFrame, 10}};
  float t = 0;
  for (const Case& c : cases) {
    // `after` counts from the start of the line, so only the difference is run: from 2 frames to 8
    // is 6 more. The first character stands at once and each two frames add one, giving 1 + 8 / 2
    // = 5 characters after 8 frames and all 10 after 18. Rounding keeps a float quotient just
    // under a whole number from losing a frame.
    Frames(static_cast<int>(std::lround((c.after - t) / kFrame)));
    t = c.after;
    EXPECT_EQ(bubbleText->text.size(), c.shown) << "after " << c.after << " s";
  }
  EXPECT_EQ(bubble->fullLine, "0123456789");

  bubble->SetDialogue("布雷夫霍姆欢迎你", 0);
  EXPECT_EQ(bubbleText->fontSize, 30) << "size 0 keeps the current size";
  // Four frames are two waits, so three characters show: the first at once and two more. Each
  // takes three bytes in UTF-8, so stepping by bytes would cut one apart.
  Frames(4);
  EXPECT_EQ(bubbleText->text, "布雷夫") << "whole characters, never a split one";

  bubble->SetDialogue("A jump shows the rest.", 0);
  // One frame leaves the two-frame wait half done, so the key queued next is already down when
  // that wait ends.
  Frame();
  engine::Input::QueueKey(KeyCode::W, true);  // Jump, seen as the running wait ends
  Frames(2);
  engine::Input::QueueKey(KeyCode::W, false);
  EXPECT_EQ(bubbleText->text, "A jump shows the rest.");
}

// ------------------------------------------------------------------ signs, text objects, invokers

TEST_F(DialogueTest, ASignSpeaksWhileTheHeroStandsAtIt) {
  GameObject* o = Zone("Signpost", {10, 0, 0});
  o->SetActive(false);
  auto* sign = o->AddComponent<Sign>();
  sign->dialogueLine = "East: the winery.";
  sign->Fontsize = 22;
  o->SetActive(true);
  GameObject* quiet = Zone("Blank", {20, 0, 0});
  quiet->AddComponent<Sign>();  // Fontsize 0: the bubble shows what it showed before

  PutHero({10, 0, 0});
  EXPECT_TRUE(bubble->gameObject()->activeSelf());
  EXPECT_EQ(bubble->Target.Get(), o);
  EXPECT_EQ(Typed(), "East: the winery.");
  PutHero({15, 0, 0});
  EXPECT_FALSE(bubble->gameObject()->activeSelf());
  EXPECT_EQ(bubble->Target.Get(), nullptr);
  PutHero({20, 0, 0});
  EXPECT_EQ(bubble->Target.Get(), quiet);
  // The blank sign takes over the bubble as its target but not its text, so the signpost's line is
  // typed again here.
  EXPECT_EQ(Typed(), "East: the winery.");
  EXPECT_FALSE(Dialogue().empty());
  EXPECT_EQ(Dialogue().front(), (Said{"Signpost", "East: the winery."}));
  EXPECT_NEAR(bubble->transform()->position().y, 4, 1e-4f) << "4 units over what it speaks for";
}

TEST_F(DialogueTest, ATextObjectShowsOneLinePerPressAndStartsOverAfterTheHeroLeaves) {
  GameObject* o = Zone("Noticeboard", {10, 0, 0});
  o->SetActive(false);
  auto* board = o->AddComponent<Interaction>();
  board->type = Interaction::Type::Text;
  board->dialogueFile = FileRef("First.\nSecond.\nThird.");
  o->SetActive(true);
  PutHero({10, 0, 0});
  EXPECT_TRUE(board->isPlayerInRange);
  EXPECT_TRUE(interactButton->activeSelf());
  for (const char* want : {"First.", "Second.", "Third."}) {
    Press(KeyCode::F);
    EXPECT_EQ(Typed(), want);
  }
  Press(KeyCode::F);
  EXPECT_EQ(Typed(), "Third.") << "after the last line a press changes nothing";
  // `line` is the index of the next line to show, so 3 means all three are used up; leaving the
  // zone sets it back to 0, and the next visit begins with "First." again.
  EXPECT_EQ(board->line, 3);
  PutHero({30, 0, 0});
  EXPECT_FALSE(interactButton->activeSelf());
  EXPECT_EQ(board->line, 0);
  PutHero({10, 0, 0});
  Press(KeyCode::F);
  EXPECT_EQ(Typed(), "First.");

  board->dialogueFile = {};
  engine::Log::Capture log;
  // Called directly, without a key press, after the capture is opened, so that the message naming
  // the object is caught.
  board->HandleDialogue();
  EXPECT_TRUE(log.Contains("[Noticeboard] dialogueFile is empty!"));
}

TEST_F(DialogueTest, TheInvokerReachesFourUnitsAndFiresOncePerPress) {
  GameObject* chest = scene->CreateObject("Chest");
  auto* first = chest->AddComponent<WorldTestProbe>();
  // Two components of the same type on one object show that a call by name reaches both, not just
  // the first found.
  auto* second = chest->AddComponent<WorldTestProbe>();
  GameObject* o = Zone("ChestLid", {10, 0, 0}, {1, 1});
  auto* invoker = o->AddComponent<InteractiveEditor>();
  // Only the first entry can be called. The blank name and the null target must be passed over
  // without a crash or an extra call, which the exact counts below confirm.
  invoker->interactionMethods = {{"Open", chest}, {"  ", chest}, {"Open", nullptr}};
  struct Case {
    float x;
    bool inReach;
  };
  // The object stands at 10, so 14.0 and 6.0 are exactly 4 units away and still in reach, while
  // 14.1 and 5.5 are beyond it. Alternating in and out makes the hero enter and leave on both
  // sides. The zone is only 1 by 1, so the reach does not come from its box.
  for (const Case& c : {Case{14.0f, true}, Case{14.1f, false}, Case{6.0f, true}, Case{5.5f, false}}) {
    PutHero({c.x, 0, 0});
    EXPECT_EQ(invoker->isInRange, c.inReach) << c.x;
    EXPECT_EQ(interactButton->activeSelf(), c.inReach) << c.x;
  }
  PutHero({12, 0, 0});
  EXPECT_EQ(bubble->Target.Get(), o);
  EXPECT_EQ(Typed(), "按下 F 进行交互");
  engine::Input::QueueKey(KeyCode::F, true);
  Frames(10);  // held: one call
  engine::Input::QueueKey(KeyCode::F, false);
  // A frame must pass with the key up, or the next Press would not count as a new one.
  Frame();
  EXPECT_EQ(first->opened, 1);
  EXPECT_EQ(second->opened, 1) << "every component of the target that has the method";
  Press(KeyCode::F);
  EXPECT_EQ(first->opened, 2);
  ASSERT_FALSE(Events("interact").empty());
  EXPECT_EQ(Events("interact").front()["method"], "Open");

  // The hero is still in reach at 12, so the press arrives at the invoker, finds an empty list and
  // logs a message instead of calling anything.
  invoker->interactionMethods.clear();
  engine::Log::Capture log;
  Press(KeyCode::F);
  EXPECT_TRUE(log.Contains("[ChestLid] 没有配置交互方法。"));
}

}  // namespace
}  // namespace world_test
