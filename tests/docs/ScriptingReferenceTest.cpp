// The scripting reference (docs/scripting/) against the hosts' own lists:
// every name a host registers is documented on that host's page, every name
// a page documents is registered by its host, and every documented
// constant's value is the registered one.
//
// A page documents a name in one of two ways, and in no other (the rule is
// stated at the top of docs/scripting/README.md):
//   - a level-3 heading whose text starts with a code span: each code span
//     of the heading documents the identifier it starts with
//     (### `addAttack(id, attackId, ...)` documents addAttack);
//   - a table row whose first cell is one code span: the identifier it
//     starts with; when that name is a constant, the row's second cell is
//     its value.
// Fenced code blocks are skipped. The sandbox page (docs/scripting/
// sandbox.md) is held to the allow-list of Lua's libraries the same way.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "game/world/ai/AIFunctions.h"
#include "core/ScriptLibraries.h"
#include "core/ScriptModule.h"
#include "game/events/EventScript.h"
#include "services/graphics/ImageScript.h"
#include "game/world/items/WeaponScript.h"
#include "game/world/map/PortalScript.h"
#include "game/world/skills/SkillScript.h"
#include "support/BuildPaths.h"

namespace {

// What a page documents: each name with the second cell of its table row
// (empty for a heading).
using Documented = std::map<std::string, std::vector<std::string>>;

std::string trim(const std::string& s) {
  const auto first = s.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  const auto last = s.find_last_not_of(" \t\r");
  return s.substr(first, last - first + 1);
}

// The identifier a code span's text starts with; empty when it starts with
// none.
std::string leadingIdentifier(const std::string& code) {
  std::size_t n = 0;
  while (n < code.size() && (std::isalnum(static_cast<unsigned char>(code[n])) || code[n] == '_')) ++n;
  if (n == 0 || std::isdigit(static_cast<unsigned char>(code[0]))) return {};
  return code.substr(0, n);
}

// The texts of the code spans in a line, in order.
std::vector<std::string> codeSpans(const std::string& line) {
  std::vector<std::string> spans;
  std::size_t at = 0;
  while ((at = line.find('`', at)) != std::string::npos) {
    const std::size_t end = line.find('`', at + 1);
    if (end == std::string::npos) break;
    spans.push_back(line.substr(at + 1, end - at - 1));
    at = end + 1;
  }
  return spans;
}

// A table row's cells, without the outer pipes.
std::vector<std::string> cells(const std::string& row) {
  std::vector<std::string> out;
  std::string cell;
  bool inCode = false;
  for (std::size_t i = 1; i < row.size(); ++i) {
    const char c = row[i];
    if (c == '`') inCode = !inCode;
    if (c == '|' && !inCode) {
      out.push_back(trim(cell));
      cell.clear();
    } else {
      cell += c;
    }
  }
  return out;
}

Documented readDocumented(std::istream& in) {
  Documented names;
  std::string line;
  bool fenced = false;
  while (std::getline(in, line)) {
    if (line.rfind("```", 0) == 0) {
      fenced = !fenced;
      continue;
    }
    if (fenced) continue;
    if (line.rfind("### `", 0) == 0) {
      for (const std::string& span : codeSpans(line))
        if (const std::string name = leadingIdentifier(span); !name.empty()) names[name];
      continue;
    }
    if (line.rfind("|", 0) != 0) continue;
    const std::vector<std::string> row = cells(line);
    if (row.empty()) continue;
    const std::string& first = row[0];
    if (first.size() < 3 || first.front() != '`' || first.back() != '`' ||
        first.find('`', 1) != first.size() - 1)
      continue;
    const std::string name = leadingIdentifier(first.substr(1, first.size() - 2));
    if (name.empty()) continue;
    names[name].push_back(row.size() > 1 ? row[1] : std::string());
  }
  return names;
}

struct HostPage {
  const char* host;
  const char* page;
  std::vector<ScriptModuleList> lists;
};

std::vector<HostPage> hostPages() {
  return {
      {"skill", "skill.md", {skillScriptModules}},
      {"AI", "ai.md", {aiScriptModules(), aiPreloadModules()}},
      {"weapon", "weapon.md", {weaponScriptModules}},
      {"event", "event.md", {eventScriptModules}},
      {"event load", "event-load.md", {eventLoadModules}},
      {"portal", "portal.md", {portalScriptModules}},
      {"picture", "picture.md", {imageScriptModules}},
  };
}

// The functions and the constants (with their values) a host registers.
struct Registered {
  std::set<std::string> functions;
  std::map<std::string, double> constants;
};

Registered registered(const HostPage& host) {
  Registered r;
  for (ScriptModuleList list : host.lists)
    for (const ScriptModule* module : list) {
      for (const LuaFunction& f : module->functions) r.functions.insert(f.name);
      for (const LuaConstant& c : module->constants) r.constants[c.name] = c.value;
    }
  return r;
}

// The value a constant's row gives: a number alone in its cell, possibly
// in a code span.
std::optional<double> cellNumber(std::string cell) {
  if (cell.size() >= 2 && cell.front() == '`' && cell.back() == '`') cell = cell.substr(1, cell.size() - 2);
  if (cell.empty()) return std::nullopt;
  char* end = nullptr;
  const double v = std::strtod(cell.c_str(), &end);
  if (!end || *end) return std::nullopt;
  return v;
}

TEST(ScriptingReference, DocumentsEveryRegisteredNameOfEachHostAndNoOther) {
  for (const HostPage& host : hostPages()) {
    SCOPED_TRACE(host.host);
    const std::string path = LAKESONG_SOURCE_DIR + "/docs/scripting/" + host.page;
    std::ifstream in(path);
    ASSERT_TRUE(in) << "cannot read " << path;
    const Documented documented = readDocumented(in);
    const Registered reg = registered(host);

    for (const std::string& name : reg.functions)
      EXPECT_TRUE(documented.count(name)) << "the " << host.host << " host registers the function " << name
                                          << ", which docs/scripting/" << host.page << " does not document";
    for (const auto& [name, value] : reg.constants) {
      auto it = documented.find(name);
      if (it == documented.end()) {
        ADD_FAILURE() << "the " << host.host << " host registers the constant " << name << " = " << value
                      << ", which docs/scripting/" << host.page << " does not document";
        continue;
      }
      bool valued = false;
      for (const std::string& cell : it->second) {
        if (std::optional<double> v = cellNumber(cell)) {
          valued = true;
          EXPECT_EQ(*v, value) << "docs/scripting/" << host.page << " gives " << name << " the value " << cell;
        }
      }
      EXPECT_TRUE(valued) << "docs/scripting/" << host.page << " gives the constant " << name
                          << " no value in a table row (it is " << value << ")";
    }
    for (const auto& [name, rows] : documented)
      EXPECT_TRUE(reg.functions.count(name) || reg.constants.count(name))
          << "docs/scripting/" << host.page << " documents " << name << ", which the " << host.host
          << " host does not register";
  }
}

// The sandbox page lists every name of Lua's libraries a host's scripts
// get: a table row whose first cell is one code span holding the name
// ("print", "string.find") and whose second cell names the hosts ("all", or
// host words). Checked both ways against the allow-list.
TEST(ScriptingReference, SandboxPage) {
  const std::string path = LAKESONG_SOURCE_DIR + "/docs/scripting/sandbox.md";
  std::ifstream in(path);
  ASSERT_TRUE(in) << "cannot read " << path;
  const struct {
    ScriptHostKind kind;
    const char* word;
  } kinds[] = {{ScriptHostKind::Event, "event"},   {ScriptHostKind::Skill, "skill"},
               {ScriptHostKind::AI, "AI"},         {ScriptHostKind::Weapon, "weapon"},
               {ScriptHostKind::Image, "picture"}, {ScriptHostKind::Portal, "portal"}};
  std::map<std::string, std::set<std::string>> documented;  // host word -> names
  std::string line;
  bool fenced = false;
  while (std::getline(in, line)) {
    if (line.rfind("```", 0) == 0) fenced = !fenced;
    if (fenced || line.rfind("|", 0) != 0) continue;
    const std::vector<std::string> row = cells(line);
    if (row.size() < 2 || row[0].size() < 3 || row[0].front() != '`' || row[0].back() != '`') continue;
    const std::string name = row[0].substr(1, row[0].size() - 2);
    if (name.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_.") !=
        std::string::npos)
      continue;
    for (const auto& k : kinds)
      if (row[1] == "all" || (" " + row[1] + ",").find(" " + std::string(k.word) + ",") != std::string::npos)
        documented[k.word].insert(name);
  }
  for (const auto& k : kinds) {
    SCOPED_TRACE(k.word);
    std::set<std::string> allowed;
    for (const std::string& name : allowedScriptNames(k.kind)) allowed.insert(name);
    for (const std::string& name : allowed)
      EXPECT_TRUE(documented[k.word].count(name))
          << "the " << k.word << " host's scripts get " << name << ", which docs/scripting/sandbox.md does not list";
    for (const std::string& name : documented[k.word])
      EXPECT_TRUE(allowed.count(name)) << "docs/scripting/sandbox.md lists " << name << " for the " << k.word
                                       << " host, whose scripts do not get it";
  }
}

// The reader takes what the rule says and nothing else: argument tables and
// callbacks, written in other forms, are not names.
TEST(ScriptingReference, ReadsHeadingsAndFirstCellCodeSpansOnly) {
  std::istringstream page(R"(# A host
### `addAttack(id, attackId, x)`, `addBskAttack(...)`
| argument | meaning |
|---|---|
| id | the skill |
### Callback `cause()`
| `ALPHA` | 1 | blend |
| `stepEffect(id, e)` | steps it |
| a `CODE` cell | not first |
```lua
### `inFence()`
| `InFence` | 1 |
```
| `_NOCHANGE_` | `2147483647` |
)");
  const Documented names = readDocumented(page);
  std::set<std::string> found;
  for (const auto& [name, rows] : names) found.insert(name);
  EXPECT_EQ(found, (std::set<std::string>{"addAttack", "addBskAttack", "ALPHA", "stepEffect", "_NOCHANGE_"}));
  EXPECT_EQ(names.at("ALPHA"), std::vector<std::string>{"1"});
  EXPECT_EQ(cellNumber(names.at("_NOCHANGE_").front()), 2147483647.0);
}

}  // namespace
