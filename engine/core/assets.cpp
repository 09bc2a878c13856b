/*
 * Locates the content folder, reads text and JSON from it, and turns project.json into the one
 * shared ProjectSettings object. Every relative name goes through Content::PathOf, which triggers
 * the folder search on first use and then reuses the stored root until SetRoot replaces it. The
 * executable path therefore has to be set before the first read to influence that search.
 * ProjectSettings::Load fills a local record and publishes it at the end, so an exception on the
 * way leaves the earlier settings in force.
 */
#include "engine/core/assets.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "engine/core/json_file.h"
#include "engine/core/world.h"

namespace fs = std::filesystem;

namespace engine {
namespace {

constexpr float kMinFixedDeltaTime = 0.001f;
constexpr float kMaxFixedDeltaTime = 1.0f;
constexpr int kMaxFixedStepsLimit = 100;

// An empty string here means that no root has been found or set yet. The function-local static is
// built on first call, so code running during static initialisation can use it too.
std::string& RootStore() {
  static std::string root;
  return root;
}
std::string& ExePath() {
  static std::string p;
  return p;
}

// Either marker is enough. The error_code overloads make an unreadable path count as "no" instead
// of throwing, which lets the search move on to its next candidate.
bool LooksLikeContent(const fs::path& p) {
  std::error_code ec;
  return fs::is_directory(p / "scenes", ec) || fs::exists(p / "project.json", ec);
}

// VELLORIN_CONTENT names a content folder to load instead of the one the game finds: it must be
// one, or the game would start on files from elsewhere or on none.
std::string ChosenRoot(const std::string& dir) {
  // The checks run from general to specific, so the message names the first thing that is wrong
  // with the folder.
  const std::string quoted = "VELLORIN_CONTENT=\"" + dir + "\"";
  std::error_code ec;
  if (!fs::exists(dir, ec)) throw std::runtime_error(quoted + ": there is no such folder");
  if (!fs::is_directory(dir, ec)) throw std::runtime_error(quoted + " is not a folder");
  if (!LooksLikeContent(dir))
    throw std::runtime_error(quoted + " is not a content folder: it has neither scenes/ nor project.json");
  return dir;
}

std::string FindRoot() {
  // A variable that is set but empty counts as unset. A bad folder throws from ChosenRoot rather
  // than falling back to the search.
  if (const char* env = std::getenv("VELLORIN_CONTENT"); env && *env) return ChosenRoot(env);
  std::vector<fs::path> candidates;
  std::error_code ec;
  if (!ExePath().empty()) {
    // Resolving links first means a symlinked launcher leads to the real binary's folder. For
    // /opt/game/bin/app the candidates are content inside bin, content beside bin, and
    // share/vellorin/content beside bin.
    fs::path exe = fs::weakly_canonical(fs::path(ExePath()), ec);
    fs::path dir = exe.parent_path();
    candidates.push_back(dir / "content");
    candidates.push_back(dir / ".." / "content");
    candidates.push_back(dir / ".." / "share" / "vellorin" / "content");
  }
  // From /a/b this adds /a/b/content, /a/content and /content. The root folder is its own parent,
  // so without the break the loop would never end.
  for (fs::path d = fs::current_path(ec); !d.empty(); d = d.parent_path()) {
    candidates.push_back(d / "content");
    if (d == d.parent_path()) break;
  }
  candidates.push_back(VELLORIN_SOURCE_CONTENT);
  // The first match wins, so the order of the pushes above is the order of preference.
  for (const auto& c : candidates)
    if (LooksLikeContent(c)) return fs::weakly_canonical(c, ec).string();
  throw std::runtime_error("cannot find the content folder (looked beside the executable, in the working folder and its "
                           "parents, and in " VELLORIN_SOURCE_CONTENT "); set VELLORIN_CONTENT");
}

}  // namespace

const std::string& Content::Root() {
  if (RootStore().empty()) RootStore() = FindRoot();
  return RootStore();
}

// The folder is taken as given, without the marker check. Setting an empty string makes the next
// Root() search again.
void Content::SetRoot(const std::string& dir) { RootStore() = dir; }
void Content::SetExecutablePath(const std::string& argv0) { ExePath() = argv0; }

std::string Content::PathOf(const std::string& relative) { return Root() + "/" + relative; }

// A directory of that name, or a path that cannot be examined, counts as absent.
bool Content::Exists(const std::string& relative) {
  std::error_code ec;
  return fs::is_regular_file(PathOf(relative), ec);
}

std::string Content::ReadText(const std::string& relative) {
  const std::string path = PathOf(relative);
  FileBytes f = ReadRegularFile(path);
  if (!f.bytes) throw ContentError(path, "", f.missing ? "a readable file (there is none)" : "a readable file (" + f.error + ")");
  // The explicit move is needed because the bytes belong to a member of a local, which a plain
  // return would copy.
  return std::move(*f.bytes);
}

Json Content::ReadJson(const std::string& relative) {
  const std::string path = PathOf(relative);
  JsonDocument doc = ParseJsonText(ReadText(relative), path);
  // A byte position of 0 is treated as unknown and left out of the error.
  if (!doc) throw ContentError(path, doc.byte ? "byte " + std::to_string(doc.byte) : "", "valid JSON (" + doc.reason + ")");
  return std::move(*doc.json);
}

// ------------------------------------------------------------------ project settings

ProjectSettings::ProjectSettings() {
  layers[0] = "Default";
  layers[1] = "TransparentFX";
  layers[2] = "Ignore Raycast";
  layers[4] = "Water";
  layers[5] = "UI";
  // Every bit set means each layer collides with each other layer and with itself until a pair is
  // switched off.
  collisionMatrix.fill(0xFFFFFFFFu);
  tags = {"Untagged", "Respawn", "Finish", "EditorOnly", "MainCamera", "Player", "GameController"};
}

ProjectSettings& ProjectSettings::Get() {
  static ProjectSettings s;
  return s;
}

int ProjectSettings::NameToLayer(const std::string& name) const {
  // Unnamed slots hold empty strings, so without this test an empty name would match the first of
  // them.
  if (name.empty()) return -1;
  for (int i = 0; i < 32; ++i)
    if (layers[i] == name) return i;
  return -1;
}

const std::string& ProjectSettings::LayerToName(int layer) const {
  // The result is a reference, so the out-of-range answer needs an object that outlives the call.
  static const std::string none;
  return layer >= 0 && layer < 32 ? layers[layer] : none;
}

int ProjectSettings::SortingLayerIndex(const std::string& name) const {
  for (size_t i = 0; i < sortingLayers.size(); ++i)
    if (sortingLayers[i] == name) return static_cast<int>(i);
  return -1;
}

bool ProjectSettings::LayersCollide(int a, int b) const {
  if (a < 0 || a > 31 || b < 0 || b > 31) return false;
  // Row a holds one bit per partner layer, with bit b standing for layer b.
  return (collisionMatrix[a] >> b) & 1u;
}

void ProjectSettings::SetLayersCollide(int a, int b, bool collide) {
  if (a < 0 || a > 31 || b < 0 || b > 31) return;
  // Both rows are written so the matrix stays symmetric and LayersCollide gives the same answer in
  // either order. Switching off 8 and 9 turns row 8 into 0xFFFFFDFF and row 9 into 0xFFFFFEFF.
  if (collide) {
    collisionMatrix[a] |= 1u << b;
    collisionMatrix[b] |= 1u << a;
  } else {
    collisionMatrix[a] &= ~(1u << b);
    collisionMatrix[b] &= ~(1u << a);
  }
}

// project.json:
// {"tags": [...], "layers": {"8": "Ground", ...} or [...32 names...], "sortingLayers": ["Default", "Entity", "UI"],
//  "ignoreCollisions": [["Enemy", "Enemy"], ...], "fixedDeltaTime": 0.02, "gravity": [0, -9.81],
//  "maxFixedStepsPerFrame": 8}
void ProjectSettings::Load(const std::string& relative) {
  // Starting from defaults rather than the current settings means a key left out of the file gets
  // its default, not a leftover from an earlier load.
  ProjectSettings s;
  if (!Content::Exists(relative)) {
    Get() = s;
    return;
  }
  const Json j = Content::ReadJson(relative);
  LoadContext ctx(Content::PathOf(relative));
  if (!j.is_object()) ctx.Fail("", "an object");
  if (j.contains("tags")) {
    if (!j["tags"].is_array()) ctx.Fail("tags", "an array of tag names");
    for (size_t i = 0; i < j["tags"].size(); ++i) {
      if (!j["tags"][i].is_string()) ctx.Fail("tags[" + std::to_string(i) + "]", "a string");
      const std::string t = j["tags"][i].get<std::string>();
      // File tags extend the built-in ones, and a repeated name is dropped.
      if (std::find(s.tags.begin(), s.tags.end(), t) == s.tags.end()) s.tags.push_back(t);
    }
  }
  if (j.contains("layers")) {
    const Json& l = j["layers"];
    if (l.is_object()) {
      for (auto it = l.begin(); it != l.end(); ++it) {
        // A key that std::stoi rejects leaves -1 here, so it is reported by the same range check
        // as a number outside 0-31.
        int idx = -1;
        try {
          idx = std::stoi(it.key());
        } catch (...) {
        }
        if (idx < 0 || idx > 31) ctx.Fail("layers." + it.key(), "a layer number 0-31 as the key");
        if (!it.value().is_string()) ctx.Fail("layers." + it.key(), "a layer name");
        s.layers[idx] = it.value().get<std::string>();
      }
    } else if (l.is_array() && l.size() <= 32) {
      // Names are assigned from layer 0 upwards and later slots are untouched: an array of three
      // replaces 0 to 2, while "Water" and "UI" stay at 4 and 5.
      for (size_t i = 0; i < l.size(); ++i) {
        if (!l[i].is_string()) ctx.Fail("layers[" + std::to_string(i) + "]", "a layer name");
        s.layers[i] = l[i].get<std::string>();
      }
    } else {
      ctx.Fail("layers", "an object {\"8\": \"Ground\"} or an array of at most 32 names");
    }
  }
  if (j.contains("sortingLayers")) {
    if (!j["sortingLayers"].is_array()) ctx.Fail("sortingLayers", "an array of names");
    // Unlike tags, the list in the file replaces the existing one, and its order decides the
    // indices SortingLayerIndex returns.
    s.sortingLayers.clear();
    for (size_t i = 0; i < j["sortingLayers"].size(); ++i) {
      if (!j["sortingLayers"][i].is_string()) ctx.Fail("sortingLayers[" + std::to_string(i) + "]", "a string");
      s.sortingLayers.push_back(j["sortingLayers"][i].get<std::string>());
    }
    // "Default" must exist, but its place is the author's choice: ["Entity", "UI"] gains it at the
    // front, while ["UI", "Default"] is kept as written.
    if (std::find(s.sortingLayers.begin(), s.sortingLayers.end(), "Default") == s.sortingLayers.end())
      s.sortingLayers.insert(s.sortingLayers.begin(), "Default");
  }
  if (j.contains("ignoreCollisions")) {
    const Json& ic = j["ignoreCollisions"];
    if (!ic.is_array()) ctx.Fail("ignoreCollisions", "an array of [layer, layer] pairs");
    for (size_t i = 0; i < ic.size(); ++i) {
      const std::string at = "ignoreCollisions[" + std::to_string(i) + "]";
      if (!ic[i].is_array() || ic[i].size() != 2 || !ic[i][0].is_string() || !ic[i][1].is_string())
        ctx.Fail(at, "a pair of layer names");
      // Names are looked up in the record being built, so this block has to come after the one
      // that reads "layers".
      const int a = s.NameToLayer(ic[i][0].get<std::string>()), b = s.NameToLayer(ic[i][1].get<std::string>());
      if (a < 0 || b < 0) ctx.Fail(at, "names of layers defined in \"layers\"");
      s.SetLayersCollide(a, b, false);
    }
  }
  // A step far shorter than a frame, or very many of them per frame, would stall every frame.
  if (j.contains("fixedDeltaTime")) {
    float dt = 0;
    if (!JsonNumberFits(j["fixedDeltaTime"], dt) || dt < kMinFixedDeltaTime || dt > kMaxFixedDeltaTime)
      ctx.Fail("fixedDeltaTime", "a step of 0.001 to 1 seconds (got " + detail::JsonValueText(j["fixedDeltaTime"]) + ")");
    s.fixedDeltaTime = dt;
  }
  if (j.contains("gravity")) FieldCodec<Vec2>::Load(s.gravity, j["gravity"], ctx, "gravity");
  if (j.contains("maxFixedStepsPerFrame")) {
    int n = 0;
    // The integer test comes first, so 8.0 is refused even though its value is whole.
    if (!j["maxFixedStepsPerFrame"].is_number_integer() || !JsonNumberFits(j["maxFixedStepsPerFrame"], n) || n < 1 ||
        n > kMaxFixedStepsLimit)
      ctx.Fail("maxFixedStepsPerFrame", "a whole number from 1 to " + std::to_string(kMaxFixedStepsLimit) + " (got " +
                                            detail::JsonValueText(j["maxFixedStepsPerFrame"]) + ")");
    s.maxFixedStepsPerFrame = n;
  }
  // Publish before handing the step to Time, once every value has been accepted.
  Get() = s;
  Time::SetFixedDeltaTime(s.fixedDeltaTime);
}

}  // namespace engine
