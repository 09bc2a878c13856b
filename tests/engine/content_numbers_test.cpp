// Numbers in content files. JSON holds any 64-bit integer and any double; fields hold ints and
// floats. A value that does not fit used to wrap (-2147483649 read as 2147483647, 4294967296 as 0)
// or turn into an infinity, and a number beyond a double (1e400), deep nesting or a pipe in a
// file's place escaped as an exception or hung. Every such value must be a load error naming the
// file, the JSON path and the value; the values next to the limits must load exactly.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "engine/anim/animation_clip.h"
#include "engine/anim/animator_controller.h"
#include "engine/anim/timeline.h"
#include "engine/core/assets.h"
#include "engine/core/json_file.h"
#include "engine/core/world.h"
#include "engine/input/keycode.h"
#include "engine/render/sprite.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Writes small content files into a temporary root, loads them, and checks either the ContentError
// that comes out or the values that arrive. Write creates a file, Load picks the loader from the
// file's top folder, and Probe fetches the loaded component so its fields can be compared. One
// table holds values that must be refused, a second holds values at the limits that must load, and
// a last test puts a pipe and a folder where files belong. The content root and the world are
// shared by the process, so SetUp redirects them and TearDown puts the root back.
enum class ProbeMode { Off, On };

// One field of each kind content can write a number into.
class NumberProbe : public Component {
  VEL_COMPONENT(NumberProbe, Component)
 public:
  int count = 0;
  float speed = 0;
  // Narrower than int: 256 and -1 are fine as ints and still have to be refused here.
  uint8_t small = 0;
  ProbeMode mode = ProbeMode::Off;
  // Takes its 32 bits written signed or unsigned, so -1 and 4294967295 both mean every layer,
  // while 4294967296 needs a 33rd bit.
  LayerMask mask;
  Vec2 size;
  Color tint;
  std::vector<float> list;
  KeyCode key = KeyCode::None;
  // The default lies inside the range and at neither end, so loading 0 or 1 visibly changes it.
  float share = 0.5f;  // narrowed to 0..1
  int stock = 7;       // narrowed to 0 and more
  // Each Range narrows the field registered just before it, so the order of the chain matters:
  // share gets both ends, stock only a lower one and keeps int's own upper limit. The names are
  // the JSON keys, and they reappear in the paths that errors report.
  static void Reflect(TypeBuilder<NumberProbe>& t) {
    t.Field("count", &NumberProbe::count)
        .Field("speed", &NumberProbe::speed)
        .Field("small", &NumberProbe::small)
        .Field("mode", &NumberProbe::mode)
        .Field("mask", &NumberProbe::mask)
        .Field("size", &NumberProbe::size)
        .Field("tint", &NumberProbe::tint)
        .Field("list", &NumberProbe::list)
        .Field("key", &NumberProbe::key)
        .Field("share", &NumberProbe::share)
        .Range(0, 1)
        .Field("stock", &NumberProbe::stock)
        .Range(0);
  }
};
VEL_REGISTER_COMPONENT(NumberProbe);

class ContentNumbersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run at the same time out of each other's files.
    dir = fs::temp_directory_path() / ("vellorin-numbers-" + std::to_string(::getpid()));
    // These are the folder names Load tells apart. Project settings sit directly in the root and
    // need none.
    for (const char* sub : {"scenes", "clips", "animators", "sprites", "timelines"}) fs::create_directories(dir / sub);
    // Gives the "sheet" slice tables a real image, so that a rectangle can be judged against its
    // size.
    fs::copy_file(VELLORIN_SOURCE_DIR "/tests/engine/fixtures/content-anim/sprites/anim_test.png",
                  dir / "sprites" / "sheet.png");
    Content::SetRoot(dir.string());
    World::Get().Reset();
    // A marker: if a failing load replaced the active scene, its name would no longer be "before".
    World::Get().CreateScene("before");
  }
  void TearDown() override {
    World::Get().Reset();
    AnimationClip::ClearCache();
    AnimatorController::ClearCache();
    Sprite::ClearCache();
    // Later tests in the same process read the real content, so the root must not stay on the
    // folder removed next.
    Content::SetRoot(VELLORIN_SOURCE_DIR "/content");
    // The next test in this process uses the same folder name, and copy_file throws when its
    // destination already exists.
    fs::remove_all(dir);
  }
  // The stream is a temporary, closed at the end of the statement, so the text is on disk before
  // any load. Opening it also empties a file left from an earlier call.
  void Write(const std::string& rel, const std::string& text) { std::ofstream(dir / rel) << text; }
  // A scene of one object carrying a NumberProbe with `fields`.
  static std::string ProbeScene(const std::string& fields, const std::string& header = "") {
    // A header is pasted in straight after the name and must bring its own leading comma, while
    // fields get theirs here. The field "count": 1.5 gives {"objects": [{"name": "P",
    // "components": [{"type": "NumberProbe", "count": 1.5}]}]}, which is why its path reads
    // objects[0].components[0].count.
    return R"({"objects": [{"name": "P")" + header + R"(, "components": [{"type": "NumberProbe")" +
           (fields.empty() ? "" : ", " + fields) + "}]}]}";
  }
  // Loads `rel` the way the game does; throws what the load throws.
  static void Load(const std::string& rel) {
    // For "clips/c.json" this is "clips". "project.json" has no slash, so find returns npos, the
    // whole string is kept and the last branch below takes it.
    const std::string kind = rel.substr(0, rel.find('/'));
    const std::string name = fs::path(rel).stem().string();
    // Many cases reuse a file name with new text, so an asset kept from an earlier case must not
    // stand in for the file just written.
    AnimationClip::ClearCache();
    AnimatorController::ClearCache();
    Sprite::ClearCache();
    TimelineAsset::ClearCache();
    // Assets load by bare name, without folder or extension. A sprite load asks for slice "a" of
    // the sheet, so each sprite case has to define that slice.
    if (kind == "scenes") World::Get().LoadSceneNow(name);
    else if (kind == "clips") (void)AnimationClip::LoadAsset(name);
    else if (kind == "animators") (void)AnimatorController::LoadAsset(name);
    else if (kind == "sprites") (void)Sprite::LoadAsset(name + "/a");
    else if (kind == "timelines") (void)TimelineAsset::LoadAsset(name);
    else ProjectSettings::Load(rel);
  }
  // Returns null when the object or its component is missing, so callers check before using it.
  NumberProbe* Probe() {
    GameObject* p = FindObjectByName("P");
    return p ? p->GetComponent<NumberProbe>() : nullptr;
  }
  fs::path dir;
};

// One file that must fail to load. The file's folder selects the loader, path must match the
// error's JSON path exactly, and shows only has to occur somewhere in the message.
struct BadNumber {
  const char* name;
  std::string file;   // relative to the content root
  std::string text;
  std::string path;   // the JSON path the error names
  std::string shows;  // what the message must quote (the value as written, or the reason)
};

// Path is empty in the rows where the JSON text itself cannot be read, since no value has been
// reached that a path could name.
TEST_F(ContentNumbersTest, ANumberThatDoesNotFitIsALoadErrorNamingFilePathAndValue) {
  // The brackets balance, so the text is well-formed JSON and its depth is the only reason to
  // refuse it.
  const std::string deep = std::string(600, '[') + std::string(600, ']');
  // The integers are picked for what they would wrap to: 4294967296 is 2^32 and leaves 0,
  // 4294967297 leaves 1, which is ProbeMode::On, and 4294967393 leaves 97, the letter a. A float
  // ends near 3.4028e38, so 3.5e38 and 1e39 fit a double but not the field, while 1e400 is beyond
  // even a double. The expected text follows the message's formatting, so 1e39 is looked for as
  // 1e+39 and 1e-9 as 1e-09.
  const std::vector<BadNumber> cases = {
      // Component fields.
      {"int below its range", "scenes/s.json", ProbeScene(R"("count": -2147483649)"), "objects[0].components[0].count", "-2147483649"},
      {"int at 2^31", "scenes/s.json", ProbeScene(R"("count": 2147483648)"), "objects[0].components[0].count", "2147483648"},
      {"int at 2^32 (wrapped to 0)", "scenes/s.json", ProbeScene(R"("count": 4294967296)"), "objects[0].components[0].count", "4294967296"},
      {"int at 2^63", "scenes/s.json", ProbeScene(R"("count": 9223372036854775808)"), "objects[0].components[0].count", "9223372036854775808"},
      {"int written with a fraction", "scenes/s.json", ProbeScene(R"("count": 1.5)"), "objects[0].components[0].count", "1.5"},
      {"int of another type", "scenes/s.json", ProbeScene(R"("count": "7")"), "objects[0].components[0].count", "a number"},
      {"byte beyond 255", "scenes/s.json", ProbeScene(R"("small": 256)"), "objects[0].components[0].small", "256"},
      {"byte below 0", "scenes/s.json", ProbeScene(R"("small": -1)"), "objects[0].components[0].small", "-1"},
      {"float at 1e39", "scenes/s.json", ProbeScene(R"("speed": 1e39)"), "objects[0].components[0].speed", "1e+39"},
      {"float at -3.5e38", "scenes/s.json", ProbeScene(R"("speed": -3.5e38)"), "objects[0].components[0].speed", "-3.5e+38"},
      {"float at 1e300 (a circle radius)", "scenes/s.json", ProbeScene(R"("speed": 1e300)"), "objects[0].components[0].speed", "1e+300"},
      {"enum value beyond int", "scenes/s.json", ProbeScene(R"("mode": 4294967297)"), "objects[0].components[0].mode", "4294967297"},
      {"layer mask beyond 32 bits", "scenes/s.json", ProbeScene(R"("mask": 4294967296)"), "objects[0].components[0].mask", "4294967296"},
      {"vector component", "scenes/s.json", ProbeScene(R"("size": [1, 1e39])"), "objects[0].components[0].size[1]", "1e+39"},
      {"vector by key", "scenes/s.json", ProbeScene(R"("size": {"x": -1e39})"), "objects[0].components[0].size.x", "-1e+39"},
      {"colour channel", "scenes/s.json", ProbeScene(R"("tint": [1, 1, 5e38])"), "objects[0].components[0].tint[2]", "5e+38"},
      {"list entry", "scenes/s.json", ProbeScene(R"("list": [1, 2, 1e40])"), "objects[0].components[0].list[2]", "1e+40"},
      {"key code wrapped onto 'a'", "scenes/s.json", ProbeScene(R"("key": 4294967393)"), "objects[0].components[0].key", "4294967393"},
      // Fields the class narrows to a range of their own.
      {"narrowed float below it", "scenes/s.json", ProbeScene(R"("share": -0.25)"), "objects[0].components[0].share", "from 0 to 1 (got -0.25)"},
      {"narrowed float above it", "scenes/s.json", ProbeScene(R"("share": 1.5)"), "objects[0].components[0].share", "from 0 to 1 (got 1.5)"},
      {"narrowed int below 0", "scenes/s.json", ProbeScene(R"("stock": -3)"), "objects[0].components[0].stock", "at least 0 (got -3)"},
      {"narrowed int beyond its type", "scenes/s.json", ProbeScene(R"("stock": 2147483648)"), "objects[0].components[0].stock", "2147483648"},
      // The object header.
      {"position", "scenes/s.json", ProbeScene("", R"(, "position": [3.5e38, 0])"), "objects[0].position[0]", "3.5e+38"},
      {"rotation", "scenes/s.json", ProbeScene("", R"(, "rotation": 3.5e38)"), "objects[0].rotation", "3.5e+38"},
      {"scale", "scenes/s.json", ProbeScene("", R"(, "scale": 1e39)"), "objects[0].scale", "1e+39"},
      {"layer wrapped onto 0", "scenes/s.json", ProbeScene("", R"(, "layer": 4294967296)"), "objects[0].layer", "4294967296"},
      // What the JSON library itself cannot hold.
      {"a number beyond a double", "scenes/s.json", ProbeScene(R"("speed": 1e400)"), "", "number overflow"},
      {"deep nesting", "scenes/s.json", R"({"objects": )" + deep + "}", "", "nest deeper"},
      // Clips and controllers.
      {"clip frame rate 12,000,000", "clips/c.json", R"({"frames": ["sheet/a"], "frameRate": 12000000})", "frameRate", "12000000"},
      {"clip frame rate beyond float", "clips/c.json", R"({"frames": ["sheet/a"], "frameRate": 1e39})", "frameRate", "1e+39"},
      {"clip length too short", "clips/c.json", R"({"length": 1e-9})", "length", "1e-09"},
      {"clip event frame 2^32", "clips/c.json", R"({"length": 1, "events": [{"frame": 4294967296, "function": "F"}]})", "events[0].frame", "4294967296"},
      {"clip event float argument", "clips/c.json", R"({"length": 1, "events": [{"time": 0, "function": "F", "float": 1e39}]})", "events[0].float", "1e+39"},
      {"clip event int argument", "clips/c.json", R"({"length": 1, "events": [{"time": 0, "function": "F", "int": -2147483649}]})", "events[0].int", "-2147483649"},
      {"controller state speed", "animators/a.json", R"({"layers": [{"states": [{"name": "S", "speed": 1e39}]}]})", "layers[0].states[0].speed", "1e+39"},
      {"controller int default", "animators/a.json", R"({"parameters": [{"name": "n", "type": "int", "default": 2147483648}], "layers": [{"states": [{"name": "S"}]}]})", "parameters[0].default", "2147483648"},
      // Sprite tables.
      {"slice x wrapped past the sheet", "sprites/sheet.json", R"({"slices": {"a": {"rect": [-2147483649, 0, 4, 4]}}})", "slices.a.rect", "-2147483649"},
      {"slice x + w overflowing int", "sprites/sheet.json", R"({"slices": {"a": {"rect": [2147483647, 0, 4, 4]}}})", "slices.a.rect", "inside"},
      {"sheet pixels per unit", "sprites/sheet.json", R"({"pixelsPerUnit": 1e-30, "slices": {"a": {"rect": [0, 0, 4, 4]}}})", "pixelsPerUnit", "1e-30"},
      {"slice pivot", "sprites/sheet.json", R"({"slices": {"a": {"rect": [0, 0, 4, 4], "pivot": [1e30, 0]}}})", "slices.a.pivot", "1e+30"},
      // Tilemaps, particles, timelines.
      {"tile block beyond int", "scenes/s.json",
       R"({"objects": [{"name": "T", "components": [{"type": "Tilemap", "tiles": {"blocks": [{"at": [4294967296, 0], "rows": []}]}}]}]})",
       "objects[0].components[0].tiles.blocks[0].at", "4294967296"},
      {"tile block where a cell's column overflows", "scenes/s.json",
       R"({"objects": [{"name": "T", "components": [{"type": "Tilemap", "tiles": {"blocks": [{"at": [2147483647, 0], "rows": []}]}}]}]})",
       "objects[0].components[0].tiles.blocks[0].at", "2147483647"},
      {"particle range", "scenes/s.json",
       R"({"objects": [{"name": "F", "components": [{"type": "ParticleSystem", "startSpeed": [0, 1e39]}]}]})",
       "objects[0].components[0].startSpeed[1]", "1e+39"},
      {"timeline marker argument", "timelines/t.json",
       R"({"tracks": [{"type": "SignalTrack", "markers": [{"time": 0, "method": "M", "argument": 2147483648}]}]})",
       "tracks[0].markers[0].argument", "2147483648"},
      // Project settings.
      {"fixed step too short", "project.json", R"({"fixedDeltaTime": 1e-30})", "fixedDeltaTime", "1e-30"},
      {"fixed steps per frame beyond int", "project.json", R"({"maxFixedStepsPerFrame": 4294967297})", "maxFixedStepsPerFrame", "4294967297"},
      {"gravity", "project.json", R"({"gravity": [0, -1e39]})", "gravity[1]", "-1e+39"},
  };
  for (const BadNumber& c : cases) {
    // All cases share one loop, so the name is what tells a reader which row a failure belongs to.
    SCOPED_TRACE(c.name);
    Write(c.file, c.text);
    try {
      Load(c.file);
      // Reached only when nothing was thrown. The failure is not fatal, so the remaining rows
      // still run. Only ContentError is caught below; an exception of another type ends the loop
      // and fails the test.
      ADD_FAILURE() << "loaded";
    } catch (const ContentError& e) {
      // Searched for rather than compared, so the error may name the file with the content root in
      // front.
      EXPECT_NE(e.file.find(c.file), std::string::npos) << e.what();
      // Compared whole, so an error that names only the enclosing component or list does not pass.
      EXPECT_EQ(e.jsonPath, c.path) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.shows), std::string::npos) << e.what();
    }
    // Each row starts without the files of earlier ones, so a broken sheet or settings file cannot
    // affect a later load.
    fs::remove(dir / c.file);
  }
  EXPECT_EQ(World::Get().activeScene()->name(), "before") << "no broken scene replaced the old one";
}

TEST_F(ContentNumbersTest, NumbersAtTheEdgesOfTheirRangesLoadExactly) {
  struct Case {
    const char* name;
    std::string fields;
    // Receives the probe after the load, so each row can compare just the fields it wrote.
    std::function<void(const NumberProbe&)> check;
  };
  // These rows are the counterpart of the refused ones: 2147483647 loads where 2147483648 does
  // not, and 255 where 256 does not. The lowest int is spelt -2147483647 - 1 because 2147483648
  // alone does not fit an int literal. Some rows load a rounded value instead of the written one:
  // 1e-50 is below the smallest float and becomes 0, which is accepted, unlike a value too large.
  const Case cases[] = {
      {"int at its ends", R"("count": 2147483647, "small": 255)", [](const NumberProbe& p) {
         EXPECT_EQ(p.count, 2147483647);
         EXPECT_EQ(p.small, 255);
       }},
      {"int at its lowest", R"("count": -2147483648)", [](const NumberProbe& p) { EXPECT_EQ(p.count, -2147483647 - 1); }},
      {"-0 as an int and as a float", R"("count": -0, "speed": -0.0)", [](const NumberProbe& p) {
         EXPECT_EQ(p.count, 0);
         // -0.0 and 0.0 compare equal, so this accepts either sign of zero.
         EXPECT_EQ(p.speed, 0.0f);
       }},
      {"float near its end", R"("speed": 3.4e38)", [](const NumberProbe& p) { EXPECT_FLOAT_EQ(p.speed, 3.4e38f); }},
      {"a whole number into a float", R"("speed": 9223372036854775807)", [](const NumberProbe& p) {
         // 9223372036854775807 is 2^63 - 1. A float has 24 significant bits, so the nearest one is
         // 2^63, about 9.223372e18; a whole number may lose digits here as long as it is in range.
         EXPECT_FLOAT_EQ(p.speed, 9.223372e18f);
       }},
      {"a float too small to tell from 0", R"("speed": 1e-50)", [](const NumberProbe& p) { EXPECT_EQ(p.speed, 0.0f); }},
      {"every layer, signed or unsigned", R"("mask": 4294967295)", [](const NumberProbe& p) { EXPECT_EQ(p.mask.value, -1); }},
      {"every layer as -1", R"("mask": -1)", [](const NumberProbe& p) { EXPECT_EQ(p.mask.value, -1); }},
      {"narrowed fields at their ends", R"("share": 1, "stock": 2147483647)", [](const NumberProbe& p) {
         EXPECT_EQ(p.share, 1.0f);
         // Stock has no upper limit of its own, so the largest int must pass.
         EXPECT_EQ(p.stock, 2147483647);
       }},
      {"narrowed fields at 0", R"("share": 0, "stock": 0)", [](const NumberProbe& p) {
         EXPECT_EQ(p.share, 0.0f);
         EXPECT_EQ(p.stock, 0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each pass overwrites the same file, so the scene loaded next must come from the new text.
    Write("scenes/ok.json", ProbeScene(c.fields));
    World::Get().LoadSceneNow("ok");
    // Fatal on purpose: the check below dereferences the result, and a null one would crash the
    // run.
    ASSERT_NE(Probe(), nullptr);
    c.check(*Probe());
  }
}

// Content is read only from regular files: a pipe or a folder in a file's place is an error at
// once, not a read that waits for a writer.
TEST_F(ContentNumbersTest, APipeOrFolderInPlaceOfAContentFileIsAnErrorNotAHang) {
  // Without the pipe the loop would only show that a missing file fails, so the test stops here if
  // it cannot be made.
  ASSERT_EQ(::mkfifo((dir / "scenes" / "pipe.json").c_str(), 0644), 0);
  // The folder carries the .json ending, so its name alone does not give it away.
  fs::create_directories(dir / "clips" / "folder.json");
  for (const std::string rel : {"scenes/pipe.json", "clips/folder.json"}) {
    SCOPED_TRACE(rel);
    try {
      (void)Content::ReadJson(rel);
      // Reached only if ReadJson returned. A read that waited on the pipe would not get here at
      // all, as nothing in the test ever writes to it.
      ADD_FAILURE() << "read";
    } catch (const ContentError& e) {
      // The file and the reason are both looked for in the message. No JSON path is compared,
      // because nothing was parsed.
      EXPECT_NE(std::string(e.what()).find(rel), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find("not a regular file"), std::string::npos) << e.what();
    }
  }
}

}  // namespace
