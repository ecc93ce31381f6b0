// Lua 5.1's pattern matching: string.find, string.match, string.gmatch
// (and its old name gfind) and string.gsub, ported from the string library
// of the Lua 5.1.5 release (src/lstrlib.c, revision 1.132.1.5), function for
// function: classEnd is its classend, classMatches match_class, setMatches
// matchbracketclass, singleMatches singlematch, balanced matchbalance,
// expandMax and expandMin max_expand and min_expand, openCapture and
// closeCapture start_capture and end_capture, backReference match_capture,
// matchHere its match, findPlain lmemfind, pushCapture and pushCaptures
// push_onecapture and push_captures, findOrMatch str_find_aux, gmatchNext
// gmatch_aux, addReplacementText and addReplacement add_s and add_value.
// The patterns are those of the 5.1 reference manual's section 5.4.1,
// "Patterns", with the frontier %f[set], which that manual leaves out, as
// lstrlib.c has it. The answers and the error messages are Lua's own.
//
// Where it departs from lstrlib.c:
// - Charged: every step of the matcher (kUnitsPerStep), every byte of a set
//   it walks, of a back-reference it compares and of a replacement it reads,
//   and every try of a plain search count against the running call's budget
//   (core/ScriptBudget.h), in batches. Lua's own does that work inside one C
//   call, where the count hook does not see it: a pattern that backtracks
//   over a long subject would hold the game for hours. A set megabytes long
//   is walked a stretch at a time between charges, so that a stop or the
//   end request reaches it within one stretch.
// - Held to a depth: each quantifier and capture recurses once, as in
//   lstrlib.c; past kScriptPatternDepth (core/ScriptPolicy.h) the match
//   fails with "pattern too complex", the message later releases of the
//   library give for the same bound, where 5.1's own recursion would
//   overflow the C stack.
// - Nothing past the subject is read: %b and %f look for its end where
//   lstrlib.c reads the string's terminating zero (the answers are the
//   same).
//
// These are lua_CFunctions: they raise errors with longjmp, so nothing in
// them may own a C++ object with a destructor.
#include "core/LuaPorts.h"

#include <cctype>
#include <cstddef>
#include <cstring>

#include "core/ScriptBudget.h"
#include "core/ScriptPolicy.h"

namespace luapatterns {
namespace {

constexpr char kEscape = '%';
constexpr const char* kPatternSpecials = "^$*+?.([%-";
constexpr int kMaxCaptures = LUA_MAXCAPTURES;
// A step of the matcher costs two units.
constexpr long kUnitsPerStep = 2;
constexpr std::ptrdiff_t kCaptureOpen = -1;
constexpr std::ptrdiff_t kCapturePosition = -2;

int uchar(char c) { return static_cast<unsigned char>(c); }

struct PatternRun {
  lua_State* L;
  const char* subject;
  const char* subjectEnd;
  int depth;
  int captureCount;
  ScriptWorkMeter meter;
  struct {
    const char* start;
    std::ptrdiff_t length;  // or kCaptureOpen, kCapturePosition
  } captures[kMaxCaptures];
};

PatternRun startRun(lua_State* L, const char* subject, std::size_t length) {
  PatternRun run;
  run.L = L;
  run.subject = subject;
  run.subjectEnd = subject + length;
  run.depth = 0;
  run.captureCount = 0;
  run.meter = ScriptWorkMeter{L};
  return run;
}

void spend(PatternRun& run, long units) { run.meter.spend(units); }

// Charges what is left over; called before the results are pushed.
void settle(PatternRun& run) { run.meter.settle(); }

long compareUnits(std::size_t bytes) { return 1 + static_cast<long>(bytes / kScriptBytesPerUnit); }

// A set ("[...]") is walked a stretch at a time, each stretch charged by
// its bytes: a set may be megabytes long, and a step of the matcher walks
// it whole, so the walk itself must look at the budget and the end request
// on the way, as often as the matcher's other work does.
constexpr std::ptrdiff_t kSetStretch = kScriptWorkBatch * kScriptBytesPerUnit;

// Charges the walk of the set bytes from p on, up to `last` (exclusive),
// a stretch ahead: answers where the charged stretch ends.
const char* chargeSetStretch(PatternRun& run, const char* p, const char* last) {
  const char* end = last - p > kSetStretch ? p + kSetStretch : last;
  spend(run, compareUnits(static_cast<std::size_t>(end - p)));
  return end;
}

// Where the single-character class starting at p ends.
const char* classEnd(PatternRun& run, const char* p) {
  const char c = *p++;
  if (c == kEscape) {
    if (*p == '\0') luaL_error(run.L, "malformed pattern (ends with '%%')");
    return p + 1;
  }
  if (c == '[') {
    if (*p == '^') ++p;
    // The first character is taken as it is, so "[]]" holds ']'. What is
    // walked is charged a stretch at a time as it goes (the end is not
    // known ahead).
    const char* walked = p;
    do {
      if (p - walked >= kSetStretch) {
        spend(run, compareUnits(static_cast<std::size_t>(p - walked)));
        walked = p;
      }
      if (*p == '\0') luaL_error(run.L, "malformed pattern (missing ']')");
      if (*p++ == kEscape && *p != '\0') ++p;
    } while (*p != ']');
    spend(run, compareUnits(static_cast<std::size_t>(p - walked)));
    return p + 1;
  }
  return p;
}

bool classMatches(int c, int cl) {
  bool in;
  switch (std::tolower(cl)) {
    case 'a': in = std::isalpha(c); break;
    case 'c': in = std::iscntrl(c); break;
    case 'd': in = std::isdigit(c); break;
    case 'l': in = std::islower(c); break;
    case 'p': in = std::ispunct(c); break;
    case 's': in = std::isspace(c); break;
    case 'u': in = std::isupper(c); break;
    case 'w': in = std::isalnum(c); break;
    case 'x': in = std::isxdigit(c); break;
    case 'z': in = c == 0; break;
    default: return cl == c;
  }
  // An upper-case class letter is the complement.
  return std::islower(cl) ? in : !in;
}

// Whether c is in the set from p (its '[') to last (its ']'), every
// stretch of it charged as it is walked.
bool setMatches(PatternRun& run, int c, const char* p, const char* last) {
  bool in = true;
  if (p[1] == '^') {
    in = false;
    ++p;
  }
  const char* charged = p;
  while (++p < last) {
    if (p >= charged) charged = chargeSetStretch(run, p, last);
    if (*p == kEscape) {
      ++p;
      if (classMatches(c, uchar(*p))) return in;
    } else if (p[1] == '-' && p + 2 < last) {
      p += 2;
      if (uchar(p[-2]) <= c && c <= uchar(*p)) return in;
    } else if (uchar(*p) == c) {
      return in;
    }
  }
  return !in;
}

bool singleMatches(PatternRun& run, int c, const char* p, const char* ep) {
  switch (*p) {
    case '.': return true;
    case kEscape: return classMatches(c, uchar(p[1]));
    case '[': return setMatches(run, c, p, ep - 1);
    default: return uchar(*p) == c;
  }
}

const char* match(PatternRun& run, const char* s, const char* p);

// %bxy: from an x to its balancing y.
const char* balanced(PatternRun& run, const char* s, const char* p) {
  if (p[0] == '\0' || p[1] == '\0') luaL_error(run.L, "unbalanced pattern");
  if (s >= run.subjectEnd || *s != p[0]) return nullptr;
  const char open = p[0];
  const char close = p[1];
  int depth = 1;
  while (++s < run.subjectEnd) {
    spend(run, kUnitsPerStep);
    if (*s == close) {
      if (--depth == 0) return s + 1;
    } else if (*s == open) {
      ++depth;
    }
  }
  return nullptr;
}

// As many repetitions as match, then fewer until the rest matches.
const char* expandMax(PatternRun& run, const char* s, const char* p, const char* ep) {
  std::ptrdiff_t count = 0;
  while (s + count < run.subjectEnd && singleMatches(run, uchar(s[count]), p, ep)) {
    ++count;
    spend(run, kUnitsPerStep);
  }
  for (; count >= 0; --count)
    if (const char* end = match(run, s + count, ep + 1)) return end;
  return nullptr;
}

// As few repetitions as let the rest match.
const char* expandMin(PatternRun& run, const char* s, const char* p, const char* ep) {
  for (;;) {
    if (const char* end = match(run, s, ep + 1)) return end;
    if (s < run.subjectEnd && singleMatches(run, uchar(*s), p, ep))
      ++s;
    else
      return nullptr;
  }
}

const char* openCapture(PatternRun& run, const char* s, const char* p, std::ptrdiff_t what) {
  if (run.captureCount >= kMaxCaptures) luaL_error(run.L, "too many captures");
  run.captures[run.captureCount].start = s;
  run.captures[run.captureCount].length = what;
  ++run.captureCount;
  const char* end = match(run, s, p);
  if (!end) --run.captureCount;
  return end;
}

const char* closeCapture(PatternRun& run, const char* s, const char* p) {
  int level = run.captureCount - 1;
  while (level >= 0 && run.captures[level].length != kCaptureOpen) --level;
  if (level < 0) luaL_error(run.L, "invalid pattern capture");
  run.captures[level].length = s - run.captures[level].start;
  const char* end = match(run, s, p);
  if (!end) run.captures[level].length = kCaptureOpen;
  return end;
}

// %1 to %9: the text a closed capture matched, again.
const char* backReference(PatternRun& run, const char* s, int digit) {
  const int level = digit - '1';
  if (level < 0 || level >= run.captureCount || run.captures[level].length == kCaptureOpen)
    luaL_error(run.L, "invalid capture index");
  // A position capture's length reads as huge and never fits.
  const auto length = static_cast<std::size_t>(run.captures[level].length);
  if (static_cast<std::size_t>(run.subjectEnd - s) < length) return nullptr;
  spend(run, compareUnits(length));
  return std::memcmp(run.captures[level].start, s, length) == 0 ? s + length : nullptr;
}

const char* matchHere(PatternRun& run, const char* s, const char* p) {
  for (;;) {
    spend(run, kUnitsPerStep);
    switch (*p) {
      case '(':
        if (p[1] == ')') return openCapture(run, s, p + 2, kCapturePosition);
        return openCapture(run, s, p + 1, kCaptureOpen);
      case ')':
        return closeCapture(run, s, p + 1);
      case '\0':
        return s;
      case '$':
        if (p[1] == '\0') return s == run.subjectEnd ? s : nullptr;
        break;
      case kEscape:
        if (p[1] == 'b') {
          s = balanced(run, s, p + 2);
          if (!s) return nullptr;
          p += 4;
          continue;
        }
        if (p[1] == 'f') {
          p += 2;
          if (*p != '[') luaL_error(run.L, "missing '[' after '%%f' in pattern");
          const char* ep = classEnd(run, p);
          const int previous = s == run.subject ? '\0' : uchar(s[-1]);
          const int next = s < run.subjectEnd ? uchar(*s) : '\0';
          if (setMatches(run, previous, p, ep - 1) || !setMatches(run, next, p, ep - 1)) return nullptr;
          p = ep;
          continue;
        }
        if (std::isdigit(uchar(p[1]))) {
          s = backReference(run, s, uchar(p[1]));
          if (!s) return nullptr;
          p += 2;
          continue;
        }
        break;
      default:
        break;
    }
    // One single-character class, perhaps quantified.
    const char* ep = classEnd(run, p);
    const bool here = s < run.subjectEnd && singleMatches(run, uchar(*s), p, ep);
    switch (*ep) {
      case '?':
        if (here)
          if (const char* end = match(run, s + 1, ep + 1)) return end;
        p = ep + 1;
        continue;
      case '*':
        return expandMax(run, s, p, ep);
      case '+':
        return here ? expandMax(run, s + 1, p, ep) : nullptr;
      case '-':
        return expandMin(run, s, p, ep);
      default:
        if (!here) return nullptr;
        ++s;
        p = ep;
        continue;
    }
  }
}

// Where the pattern from p matches the subject at s (its end), or null.
const char* match(PatternRun& run, const char* s, const char* p) {
  if (++run.depth > kScriptPatternDepth) luaL_error(run.L, "pattern too complex");
  const char* end = matchHere(run, s, p);
  --run.depth;
  return end;
}

void pushCapture(PatternRun& run, int i, const char* s, const char* e) {
  if (i >= run.captureCount) {
    // Without captures the whole match is the one capture.
    if (i != 0) luaL_error(run.L, "invalid capture index");
    lua_pushlstring(run.L, s, e - s);
    return;
  }
  const std::ptrdiff_t length = run.captures[i].length;
  if (length == kCaptureOpen) luaL_error(run.L, "unfinished capture");
  if (length == kCapturePosition)
    lua_pushinteger(run.L, run.captures[i].start - run.subject + 1);
  else
    lua_pushlstring(run.L, run.captures[i].start, length);
}

// Pushes the captures (or the whole match from s to e when there are none
// and s is given); returns how many.
int pushCaptures(PatternRun& run, const char* s, const char* e) {
  const int count = run.captureCount == 0 && s ? 1 : run.captureCount;
  luaL_checkstack(run.L, count, "too many captures");
  for (int i = 0; i < count; ++i) pushCapture(run, i, s, e);
  return count;
}

const char* findPlain(PatternRun& run, const char* s, std::size_t length, const char* p, std::size_t plength) {
  if (plength == 0) return s;
  if (plength > length) return nullptr;
  const char* const last = s + (length - plength);
  const long perTry = compareUnits(plength);
  while (s <= last) {
    const auto* hit = static_cast<const char*>(std::memchr(s, *p, static_cast<std::size_t>(last - s) + 1));
    if (!hit) return nullptr;
    spend(run, perTry);
    if (std::memcmp(hit + 1, p + 1, plength - 1) == 0) return hit;
    s = hit + 1;
  }
  return nullptr;
}

// A position counted from 1, negative from the end, as a 0-based offset
// held to the subject.
std::size_t startOffset(lua_State* L, int index, std::size_t length) {
  std::ptrdiff_t pos = luaL_optinteger(L, index, 1);
  if (pos < 0) pos += static_cast<std::ptrdiff_t>(length) + 1;
  if (pos <= 0) return 0;
  return static_cast<std::size_t>(pos) - 1 > length ? length : static_cast<std::size_t>(pos) - 1;
}

int findOrMatch(lua_State* L, bool find) {
  std::size_t length = 0;
  std::size_t plength = 0;
  const char* s = luaL_checklstring(L, 1, &length);
  const char* p = luaL_checklstring(L, 2, &plength);
  const std::size_t init = startOffset(L, 3, length);
  PatternRun run = startRun(L, s, length);
  if (find && (lua_toboolean(L, 4) || std::strpbrk(p, kPatternSpecials) == nullptr)) {
    const char* hit = findPlain(run, s + init, length - init, p, plength);
    settle(run);
    if (hit) {
      lua_pushinteger(L, hit - s + 1);
      lua_pushinteger(L, hit - s + static_cast<std::ptrdiff_t>(plength));
      return 2;
    }
  } else {
    const bool anchored = *p == '^';
    if (anchored) ++p;
    const char* from = s + init;
    do {
      run.captureCount = 0;
      if (const char* end = match(run, from, p)) {
        settle(run);
        if (!find) return pushCaptures(run, from, end);
        lua_pushinteger(L, from - s + 1);
        lua_pushinteger(L, end - s);
        return pushCaptures(run, nullptr, nullptr) + 2;
      }
    } while (from++ < run.subjectEnd && !anchored);
    settle(run);
  }
  lua_pushnil(L);
  return 1;
}

// The iterator gmatch returns: upvalues subject, pattern, next offset.
int gmatchNext(lua_State* L) {
  std::size_t length = 0;
  const char* s = lua_tolstring(L, lua_upvalueindex(1), &length);
  const char* p = lua_tostring(L, lua_upvalueindex(2));
  PatternRun run = startRun(L, s, length);
  for (const char* from = s + static_cast<std::size_t>(lua_tointeger(L, lua_upvalueindex(3)));
       from <= run.subjectEnd; ++from) {
    run.captureCount = 0;
    if (const char* end = match(run, from, p)) {
      settle(run);
      // An empty match moves on by one.
      lua_pushinteger(L, end - s + (end == from ? 1 : 0));
      lua_replace(L, lua_upvalueindex(3));
      return pushCaptures(run, from, end);
    }
  }
  settle(run);
  return 0;
}

int gmatch(lua_State* L) {
  luaL_checkstring(L, 1);
  luaL_checkstring(L, 2);
  lua_settop(L, 2);
  lua_pushinteger(L, 0);
  lua_pushcclosure(L, gmatchNext, 3);
  return 1;
}

// A replacement string: %0 the whole match, %1-%9 a capture, %x the
// character x.
void addReplacementText(PatternRun& run, luaL_Buffer* b, const char* s, const char* e) {
  std::size_t length = 0;
  const char* text = lua_tolstring(run.L, 3, &length);
  spend(run, compareUnits(length));
  for (std::size_t i = 0; i < length; ++i) {
    if (text[i] != kEscape) {
      luaL_addchar(b, text[i]);
      continue;
    }
    ++i;  // a lone '%' at the end takes the string's terminating zero
    if (!std::isdigit(uchar(text[i]))) {
      luaL_addchar(b, text[i]);
    } else if (text[i] == '0') {
      luaL_addlstring(b, s, e - s);
    } else {
      pushCapture(run, text[i] - '1', s, e);
      luaL_addvalue(b);
    }
  }
}

void addReplacement(PatternRun& run, luaL_Buffer* b, const char* s, const char* e) {
  lua_State* L = run.L;
  switch (lua_type(L, 3)) {
    case LUA_TNUMBER:
    case LUA_TSTRING:
      addReplacementText(run, b, s, e);
      return;
    case LUA_TFUNCTION: {
      lua_pushvalue(L, 3);
      const int n = pushCaptures(run, s, e);
      lua_call(L, n, 1);
      break;
    }
    case LUA_TTABLE:
      pushCapture(run, 0, s, e);
      lua_gettable(L, 3);
      break;
  }
  if (!lua_toboolean(L, -1)) {
    // nil or false keeps the original text
    lua_pop(L, 1);
    lua_pushlstring(L, s, e - s);
  } else if (!lua_isstring(L, -1)) {
    luaL_error(L, "invalid replacement value (a %s)", luaL_typename(L, -1));
  }
  luaL_addvalue(b);
}

int gsub(lua_State* L) {
  std::size_t length = 0;
  const char* src = luaL_checklstring(L, 1, &length);
  const char* p = luaL_checkstring(L, 2);
  const int replacementType = lua_type(L, 3);
  const int most = luaL_optint(L, 4, static_cast<int>(length + 1));
  const bool anchored = *p == '^';
  if (anchored) ++p;
  luaL_argcheck(L,
                replacementType == LUA_TNUMBER || replacementType == LUA_TSTRING ||
                    replacementType == LUA_TFUNCTION || replacementType == LUA_TTABLE,
                3, "string/function/table expected");
  luaL_Buffer b;
  luaL_buffinit(L, &b);
  PatternRun run = startRun(L, src, length);
  int count = 0;
  while (count < most) {
    run.captureCount = 0;
    const char* end = match(run, src, p);
    if (end) {
      ++count;
      addReplacement(run, &b, src, end);
    }
    if (end && end > src)
      src = end;
    else if (src < run.subjectEnd)
      luaL_addchar(&b, *src++);
    else
      break;
    if (anchored) break;
  }
  luaL_addlstring(&b, src, run.subjectEnd - src);
  settle(run);
  luaL_pushresult(&b);
  lua_pushinteger(L, count);
  return 2;
}

}  // namespace
}  // namespace luapatterns

int luaStringFind(lua_State* L) { return luapatterns::findOrMatch(L, true); }
int luaStringMatch(lua_State* L) { return luapatterns::findOrMatch(L, false); }
int luaStringGmatch(lua_State* L) { return luapatterns::gmatch(L); }
int luaStringGsub(lua_State* L) { return luapatterns::gsub(L); }
