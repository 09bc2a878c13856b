#include "game/world/worldhero.h"

#include "combat/body/mainbehavier.h"
#include "combat/data/heroinfo.h"
#include "engine/core/log.h"
#include "engine/physics/collider2d.h"

namespace world {

namespace {
bool IsPlayerTeam(const Mainbehavier* body) { return body && body->team == Mainbehavier::Team::Player; }
}  // namespace

bool IsPlayerBody(const engine::Collider2D* col) {
  return col && col->gameObject() && IsPlayerTeam(col->gameObject()->GetComponent<Mainbehavier>());
}

bool IsTaggedPlayerBody(const engine::Collider2D* col) { return col && col->CompareTag("Player") && IsPlayerBody(col); }

bool IsPlayerOrChild(const engine::GameObject* o) { return o && IsPlayerTeam(o->GetComponentInParent<Mainbehavier>()); }

void LogDialogue(const std::string& speaker, const std::string& line) {
  engine::GameEvents::Emit("dialogue", {{"speaker", speaker}, {"line", line}});
}

// A text file's last line usually ends with a line feed too; that feed closes the line rather than
// opening an empty one (which would show as a last, empty bubble).
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t i = 0; i <= text.size(); ++i)
    if (i == text.size() || text[i] == '\n') {
      if (i == text.size() && start == text.size() && !lines.empty()) break;
      lines.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  return lines;
}

std::string HeroDisplayName(const engine::GameObject* hero) {
  const Mainbehavier* body = hero ? hero->GetComponentInParent<Mainbehavier>() : nullptr;
  const HeroInfo* info = body ? body->Info.Get() : nullptr;
  return info ? info->ShownName() : std::string();
}

std::string WithoutCarriageReturn(std::string line) {
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

}  // namespace world
