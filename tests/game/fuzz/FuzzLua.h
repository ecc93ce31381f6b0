// The Lua-source fuzzer's input and what its runs are made from (FuzzLua.cpp;
// the libFuzzer target fuzz_lua and the replay program replay_lua share it).
//
// An input is one byte that picks the host and the form, then Lua source.
// The source is a whole script of its host (the form 0), or the body of the
// function its host calls (the form kBody); the other hosts get scripts that
// do nothing. The field of FuzzField.h is built and played on them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace luafuzz {

enum Site { EVENT, EVENT_LOAD, SKILL, AI, WEAPON, PORTAL, PICTURE, kSiteCount };
// The form bit of the first byte: the source is the body of the host's
// function (the event's result, the load pass's load, the skill's step,
// the AI's step, the sword's main, the portal's canEnter and whenEnter,
// the picture's isOn).
constexpr std::uint8_t kBody = 0x08;

const char* siteName(int site);
std::vector<std::uint8_t> makeInput(int site, bool body, const std::string& source);

// A seed: the demo game's scripts as whole scripts of their hosts (skill
// and AI step functions renamed to the names the field calls), and short
// bodies that call each host's functions as its scripts do.
struct Seed {
  int site;
  bool body;
  std::string source;
};
std::vector<Seed> seeds(const std::string& demoScripts);

// Tokens for a dictionary and for mutations: Lua's keywords and operators,
// the base and library names (closed ones too: reaching one is what the
// sandbox must refuse), every host's function and constant names, and
// numbers at the ends of their types.
std::vector<std::string> tokens();
// Whole statements that press on the sandbox: endless loops, huge
// strings and tables, deep recursion, metatables on the globals, closed
// names, host calls flooded or given extreme values.
std::vector<std::string> statements();

}  // namespace luafuzz
