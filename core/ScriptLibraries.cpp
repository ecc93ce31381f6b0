#include "core/ScriptLibraries.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <ctime>
#include <exception>
#include <string>
#include <vector>

#include "core/ScriptHost.h"
#include "platform/Log.h"

// The pattern functions below follow the rules of Lua 5.1's patterns (the
// reference manual's "Patterns"), message for message, so that a script
// cannot tell them from the library's. What differs is only what the
// library leaves unbounded: every step of the matcher, and every byte of a
// set it walks, is charged to the running call's budget (which stops the
// call as the count hook would), and the recursion the quantifiers and captures cause is held to a depth a C
// stack can take.
//
// These are lua_CFunctions: they raise errors with longjmp, so nothing in
// them may own a C++ object with a destructor.

namespace {

constexpr char kEscape = '%';
constexpr const char* kPatternSpecials = "^$*+?.([%-";
constexpr int kMaxCaptures = LUA_MAXCAPTURES;
// Each quantifier and capture of a pattern recurses once.
constexpr int kMaxPatternDepth = 200;
// The work done in C is charged in instructions at about what the same
// time costs in Lua instructions (measured with the loops of
// bench/bench_script_work.cpp): a step of the matcher as two, and one per
// four bytes compared, copied or joined; in batches.
constexpr long kWorkBatch = 4096;
constexpr long kUnitsPerStep = 2;
constexpr long kBytesPerUnit = 4;
constexpr std::ptrdiff_t kCaptureOpen = -1;
constexpr std::ptrdiff_t kCapturePosition = -2;

int uchar(char c) { return static_cast<unsigned char>(c); }

struct PatternRun {
  lua_State* L;
  const char* subject;
  const char* subjectEnd;
  int depth;
  int captureCount;
  long work;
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
  run.work = 0;
  return run;
}

void spend(PatternRun& run, long units) {
  run.work += units;
  if (run.work < kWorkBatch) return;
  const long work = run.work;
  run.work = 0;
  chargeScriptWork(run.L, work);
}

// Charges what is left over; called before the results are pushed.
void settle(PatternRun& run) {
  const long work = run.work;
  run.work = 0;
  if (work > 0) chargeScriptWork(run.L, work);
}

long compareUnits(std::size_t bytes) { return 1 + static_cast<long>(bytes / kBytesPerUnit); }

// A set ("[...]") is walked a stretch at a time, each stretch charged by
// its bytes: a set may be megabytes long, and a step of the matcher walks
// it whole, so the walk itself must look at the budget and the end request
// on the way, as often as the matcher's other work does.
constexpr std::ptrdiff_t kSetStretch = kWorkBatch * kBytesPerUnit;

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
  if (++run.depth > kMaxPatternDepth) luaL_error(run.L, "pattern too complex");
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

int find(lua_State* L) { return findOrMatch(L, true); }
int matchFirst(lua_State* L) { return findOrMatch(L, false); }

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

// A string of `length` bytes made by `fill` in one block of its own (Lua's
// own functions build theirs a byte at a time in small pieces that are
// joined again and again: several times the time for a long string).
template <class Fill>
int pushFilled(lua_State* L, std::size_t length, Fill fill) {
  if (length == 0) {
    lua_pushliteral(L, "");
    return 1;
  }
  auto* block = static_cast<char*>(lua_newuserdata(L, length));
  fill(block);
  lua_pushlstring(L, block, length);
  return 1;
}

// string.rep: the count truncated toward zero, as Lua's own; a result an
// interpreter could not hold is refused before any of it is built.
int rep(lua_State* L) {
  std::size_t length = 0;
  const char* s = luaL_checklstring(L, 1, &length);
  const lua_Number count = luaL_checknumber(L, 2);
  if (!(count >= 1) || length == 0) {
    lua_pushliteral(L, "");
    return 1;
  }
  if (count > static_cast<lua_Number>(kScriptLargestBlock / length))
    return luaL_error(L, "string.rep: the result would be longer than a script may hold");
  const auto times = static_cast<std::size_t>(count);
  const std::size_t total = times * length;
  // Copied twice (into a block, then into the string).
  chargeScriptWork(L, static_cast<long>(1 + 2 * total / kBytesPerUnit));
  return pushFilled(L, total, [&](char* out) {
    std::memcpy(out, s, length);
    // Doubling what is there.
    for (std::size_t done = length; done < total; done *= 2)
      std::memcpy(out + done, out, std::min(done, total - done));
  });
}

// string.upper, string.lower and string.reverse, as Lua's own (the case
// as the C library's toupper and tolower say, byte by byte).
int caseOrOrder(lua_State* L, int (*map)(int)) {
  std::size_t length = 0;
  const char* s = luaL_checklstring(L, 1, &length);
  // A byte at a time, into a new block and then into the string: two units
  // a byte.
  chargeScriptWork(L, static_cast<long>(1 + 2 * length));
  return pushFilled(L, length, [&](char* out) {
    if (map) {
      char table[256];
      for (int c = 0; c < 256; ++c) table[c] = static_cast<char>(map(c));
      for (std::size_t i = 0; i < length; ++i) out[i] = table[uchar(s[i])];
    } else {
      for (std::size_t i = 0; i < length; ++i) out[i] = s[length - 1 - i];
    }
  });
}

int upper(lua_State* L) { return caseOrOrder(L, [](int c) { return std::toupper(c); }); }
int lower(lua_State* L) { return caseOrOrder(L, [](int c) { return std::tolower(c); }); }
int reverse(lua_State* L) { return caseOrOrder(L, nullptr); }

// xpcall with the handler called once the failed call has unwound, as a
// plain protected call of its own. Lua calls an xpcall handler before
// unwinding, and a stop raised by the count hook leaves the hook off until
// the unwinding: a handler that loops would run for good.
int xpcallAfterUnwinding(lua_State* L) {
  luaL_checkany(L, 2);
  lua_settop(L, 2);
  lua_insert(L, 1);  // the handler under the function
  const int status = lua_pcall(L, 0, LUA_MULTRET, 0);
  // As Lua's own, a memory error does not reach the handler, and a handler
  // that fails gives "error in error handling".
  if (status != 0 && status != LUA_ERRMEM) {
    lua_pushvalue(L, 1);
    lua_insert(L, -2);
    if (lua_pcall(L, 1, 1, 0) != 0) {
      lua_pop(L, 1);
      lua_pushliteral(L, "error in error handling");
    }
  }
  lua_pushboolean(L, status == 0);
  lua_replace(L, 1);
  return lua_gettop(L);
}

// ---------------------------------------------------------------------------
// The rest of what is replaced: Lua 5.1's own, answer for answer, where its
// arguments can overflow an int inside the library or where its work grows
// with its input inside one C call, which is then charged to the running
// call's budget (as the count hook would stop it) before or while it is
// done. The same rule as above: nothing here owns a C++ object with a
// destructor while a Lua error can be raised.

// Instructions charged per element moved by insert and remove, per
// comparison of sort, per element of concat, maxn, foreach and foreachi (with
// a further one per kBytesPerUnit bytes joined), and per byte of a chunk
// loaded from source text.
constexpr long kUnitsPerShift = 4;
constexpr long kUnitsPerComparison = 16;
constexpr long kUnitsPerElement = 8;
constexpr long kUnitsPerSourceByte = 8;
// A line printed, besides its bytes.
constexpr long kUnitsPerPrint = 1000;
// What print writes of one call, at most.
constexpr std::size_t kPrintBytes = 4096;

// Charges in batches, as the pattern functions do.
struct Meter {
  lua_State* L;
  long work = 0;
  void spend(long units) {
    work += units;
    if (work < kWorkBatch) return;
    const long w = work;
    work = 0;
    chargeScriptWork(L, w);
  }
  void settle() {
    const long w = work;
    work = 0;
    if (w > 0) chargeScriptWork(L, w);
  }
};

// A number argument as an integer position, truncated toward zero as Lua's
// own casts do, saturating at the int range rather than overflowing.
long long positionArg(lua_State* L, int index, long long fallback) {
  if (lua_isnoneornil(L, index)) return fallback;
  const lua_Number n = luaL_checknumber(L, index);
  if (std::isnan(n)) return 0;
  if (n >= static_cast<lua_Number>(INT_MAX)) return INT_MAX;
  if (n <= static_cast<lua_Number>(INT_MIN)) return INT_MIN;
  return static_cast<long long>(n);
}

// unpack(t [, i [, j]]): as many values as the stack takes (Lua's own counts
// them in an int that overflows, and loops past the int range).
int unpackBounded(lua_State* L) {
  luaL_checktype(L, 1, LUA_TTABLE);
  const long long first = positionArg(L, 2, 1);
  const long long last = positionArg(L, 3, static_cast<long long>(lua_objlen(L, 1)));
  if (first > last) return 0;
  const long long n = last - first + 1;
  if (n >= INT_MAX || !lua_checkstack(L, static_cast<int>(n))) return luaL_error(L, "too many results to unpack");
  chargeScriptWork(L, static_cast<long>(2 * n));
  for (long long i = first; i <= last; ++i) lua_rawgeti(L, 1, static_cast<int>(i));
  return static_cast<int>(n);
}

// select(n, ...) and select('#', ...).
int selectBounded(lua_State* L) {
  const int n = lua_gettop(L);
  if (lua_type(L, 1) == LUA_TSTRING && *lua_tostring(L, 1) == '#') {
    lua_pushinteger(L, n - 1);
    return 1;
  }
  long long i = positionArg(L, 1, 0);
  if (i < 0)
    i = n + i;
  else if (i > n)
    i = n;
  luaL_argcheck(L, 1 <= i, 1, "index out of range");
  return n - static_cast<int>(i);
}

// table.insert(t, [pos,] value): the elements from pos on move up by one,
// each move charged before any is made (a table is never left half moved).
int insertCharged(lua_State* L) {
  luaL_checktype(L, 1, LUA_TTABLE);
  long long end = static_cast<long long>(lua_objlen(L, 1)) + 1;  // the first empty element
  long long pos = end;
  switch (lua_gettop(L)) {
    case 2:
      break;
    case 3: {
      const lua_Number p = luaL_checknumber(L, 2);
      luaL_argcheck(L, p > static_cast<lua_Number>(INT_MIN) && p <= static_cast<lua_Number>(INT_MAX), 2,
                    "position out of range");
      pos = static_cast<long long>(p);
      if (pos > end) end = pos;  // grows the array, moving nothing
      chargeScriptWork(L, static_cast<long>(std::min<long long>(end - pos, LONG_MAX / kUnitsPerShift)) *
                              kUnitsPerShift);
      for (long long i = end; i > pos; --i) {
        lua_rawgeti(L, 1, static_cast<int>(i - 1));
        lua_rawseti(L, 1, static_cast<int>(i));
      }
      break;
    }
    default:
      return luaL_error(L, "wrong number of arguments to 'insert'");
  }
  lua_rawseti(L, 1, static_cast<int>(pos));
  return 0;
}

// table.remove(t [, pos]).
int removeCharged(lua_State* L) {
  luaL_checktype(L, 1, LUA_TTABLE);
  const long long end = static_cast<long long>(lua_objlen(L, 1));
  long long pos = positionArg(L, 2, end);
  if (!(1 <= pos && pos <= end)) return 0;
  chargeScriptWork(L, static_cast<long>(end - pos) * kUnitsPerShift);
  lua_rawgeti(L, 1, static_cast<int>(pos));
  for (; pos < end; ++pos) {
    lua_rawgeti(L, 1, static_cast<int>(pos + 1));
    lua_rawseti(L, 1, static_cast<int>(pos));
  }
  lua_pushnil(L);
  lua_rawseti(L, 1, static_cast<int>(end));
  return 1;
}

// table.concat(t [, sep [, i [, j]]]).
int concatCharged(lua_State* L) {
  std::size_t sepLength = 0;
  const char* sep = luaL_optlstring(L, 2, "", &sepLength);
  luaL_checktype(L, 1, LUA_TTABLE);
  const long long first = positionArg(L, 3, 1);
  const long long last = positionArg(L, 4, static_cast<long long>(lua_objlen(L, 1)));
  Meter meter{L};
  luaL_Buffer b;
  luaL_buffinit(L, &b);
  for (long long i = first; i <= last; ++i) {
    lua_rawgeti(L, 1, static_cast<int>(i));
    if (!lua_isstring(L, -1))
      return luaL_error(L, "invalid value (%s) at index %d in table for 'concat'", luaL_typename(L, -1),
                        static_cast<int>(i));
    meter.spend(kUnitsPerElement + static_cast<long>((lua_objlen(L, -1) + sepLength) / kBytesPerUnit));
    luaL_addvalue(&b);
    if (i != last) luaL_addlstring(&b, sep, sepLength);
  }
  meter.settle();
  luaL_pushresult(&b);
  return 1;
}

// table.maxn(t): the largest positive numeric key.
int maxnCharged(lua_State* L) {
  luaL_checktype(L, 1, LUA_TTABLE);
  Meter meter{L};
  lua_Number most = 0;
  for (lua_pushnil(L); lua_next(L, 1) != 0;) {
    lua_pop(L, 1);
    meter.spend(kUnitsPerElement);
    if (lua_type(L, -1) == LUA_TNUMBER) most = std::max(most, lua_tonumber(L, -1));
  }
  meter.settle();
  lua_pushnumber(L, most);
  return 1;
}

// table.foreachi(t, f) and table.foreach(t, f): f may be a C function, whose
// calls the count does not see.
int foreachiCharged(lua_State* L) {
  luaL_checktype(L, 1, LUA_TTABLE);
  const long long n = static_cast<long long>(lua_objlen(L, 1));
  luaL_checktype(L, 2, LUA_TFUNCTION);
  for (long long i = 1; i <= n; ++i) {
    chargeScriptWork(L, kUnitsPerElement);
    lua_pushvalue(L, 2);
    lua_pushinteger(L, static_cast<lua_Integer>(i));
    lua_rawgeti(L, 1, static_cast<int>(i));
    lua_call(L, 2, 1);
    if (!lua_isnil(L, -1)) return 1;
    lua_pop(L, 1);
  }
  return 0;
}

int foreachCharged(lua_State* L) {
  luaL_checktype(L, 1, LUA_TTABLE);
  luaL_checktype(L, 2, LUA_TFUNCTION);
  for (lua_pushnil(L); lua_next(L, 1) != 0;) {
    chargeScriptWork(L, kUnitsPerElement);
    lua_pushvalue(L, 2);
    lua_pushvalue(L, -3);
    lua_pushvalue(L, -3);
    lua_call(L, 2, 1);
    if (!lua_isnil(L, -1)) return 1;
    lua_pop(L, 2);
  }
  return 0;
}

// table.sort(t [, comp]): Lua 5.1's own quicksort, comparison for
// comparison (so the order of equal elements and the "invalid order
// function" errors are the same), each comparison charged.
struct SortRun {
  lua_State* L;
  Meter meter;
};

bool sortLess(SortRun& run, int a, int b) {
  lua_State* L = run.L;
  run.meter.spend(kUnitsPerComparison);
  if (!lua_isnil(L, 2)) {
    lua_pushvalue(L, 2);
    lua_pushvalue(L, a - 1);
    lua_pushvalue(L, b - 2);
    lua_call(L, 2, 1);
    const bool less = lua_toboolean(L, -1);
    lua_pop(L, 1);
    return less;
  }
  return lua_lessthan(L, a, b);
}

void setTwo(lua_State* L, int i, int j) {
  lua_rawseti(L, 1, i);
  lua_rawseti(L, 1, j);
}

void sortRange(SortRun& run, int lo, int up) {
  lua_State* L = run.L;
  while (lo < up) {
    // Order a[lo], a[(lo+up)/2] and a[up].
    lua_rawgeti(L, 1, lo);
    lua_rawgeti(L, 1, up);
    if (sortLess(run, -1, -2))
      setTwo(L, lo, up);
    else
      lua_pop(L, 2);
    if (up - lo == 1) break;
    int i = lo + (up - lo) / 2;
    lua_rawgeti(L, 1, i);
    lua_rawgeti(L, 1, lo);
    if (sortLess(run, -2, -1)) {
      setTwo(L, i, lo);
    } else {
      lua_pop(L, 1);
      lua_rawgeti(L, 1, up);
      if (sortLess(run, -1, -2))
        setTwo(L, i, up);
      else
        lua_pop(L, 2);
    }
    if (up - lo == 2) break;
    // The pivot goes to a[up-1].
    lua_rawgeti(L, 1, i);
    lua_pushvalue(L, -1);
    lua_rawgeti(L, 1, up - 1);
    setTwo(L, i, up - 1);
    i = lo;
    int j = up - 1;
    for (;;) {
      while (lua_rawgeti(L, 1, ++i), sortLess(run, -1, -2)) {
        if (i > up) luaL_error(L, "invalid order function for sorting");
        lua_pop(L, 1);
      }
      while (lua_rawgeti(L, 1, --j), sortLess(run, -3, -1)) {
        if (j < lo) luaL_error(L, "invalid order function for sorting");
        lua_pop(L, 1);
      }
      if (j < i) {
        lua_pop(L, 3);
        break;
      }
      setTwo(L, i, j);
    }
    lua_rawgeti(L, 1, up - 1);
    lua_rawgeti(L, 1, i);
    setTwo(L, up - 1, i);
    // The smaller part recursively, the larger one in this loop.
    if (i - lo < up - i) {
      j = lo;
      i = i - 1;
      lo = i + 2;
    } else {
      j = i + 1;
      i = up;
      up = j - 2;
    }
    sortRange(run, j, i);
  }
}

int sortCharged(lua_State* L) {
  luaL_checktype(L, 1, LUA_TTABLE);
  const int n = static_cast<int>(std::min<std::size_t>(lua_objlen(L, 1), INT_MAX - 1));
  luaL_checkstack(L, 40, "");
  if (!lua_isnoneornil(L, 2)) luaL_checktype(L, 2, LUA_TFUNCTION);
  lua_settop(L, 2);
  SortRun run{L, Meter{L}};
  sortRange(run, 1, n);
  run.meter.settle();
  return 0;
}

// collectgarbage: a collection (or a step, which may finish one) walks the
// interpreter's heap; charged by its size. Whether the collector is left
// stopped is noted for the host (a collection or a step sets it going again,
// as "restart" does).
int collectCharged(lua_State* L) {
  const char* option = luaL_optstring(L, 1, "collect");
  const bool collects = std::strcmp(option, "collect") == 0 || std::strcmp(option, "step") == 0;
  const bool stops = std::strcmp(option, "stop") == 0;
  const bool restarts = collects || std::strcmp(option, "restart") == 0;
  if (collects) chargeScriptWork(L, 1 + static_cast<long>(scriptMemoryBytes(L) / kBytesPerUnit));
  const int results = lua_tocfunction(L, lua_upvalueindex(1))(L);
  if (stops || restarts) noteScriptCollectorStopped(L, stops);
  return results;
}

// loadstring and load refuse a precompiled chunk: Lua 5.1's loader takes
// any text that starts with the signature's first byte for one, and a
// doctored one reads and writes memory at will. Text is charged by its
// size (the parser's work grows with it).
constexpr const char* kBinaryRefused = "binary chunks are not loaded";

bool binaryChunk(const char* s, std::size_t length) { return length > 0 && s[0] == LUA_SIGNATURE[0]; }

// loadstring and load answer as Lua's own: the function, or nil and the
// message.
int loadAnswer(lua_State* L, int status) {
  if (status == 0) return 1;
  lua_pushnil(L);
  lua_insert(L, -2);
  return 2;
}

int loadText(lua_State* L, const char* s, std::size_t length, const char* chunkName) {
  if (binaryChunk(s, length)) {
    lua_pushnil(L);
    lua_pushstring(L, kBinaryRefused);
    return 2;
  }
  chargeScriptWork(L, 1 + static_cast<long>(std::min<std::size_t>(length, LONG_MAX / kUnitsPerSourceByte)) *
                              kUnitsPerSourceByte);
  return loadAnswer(L, luaL_loadbuffer(L, s, length, chunkName));
}

int loadstringChecked(lua_State* L) {
  std::size_t length = 0;
  const char* s = luaL_checklstring(L, 1, &length);
  const char* chunkName = luaL_optstring(L, 2, s);
  return loadText(L, s, length, chunkName);
}

// The pieces load's reader function gives, joined (run protected, as Lua's
// own load catches what its reader raises).
int readPieces(lua_State* L) {
  Meter meter{L};
  luaL_Buffer b;
  luaL_buffinit(L, &b);
  for (;;) {
    lua_pushvalue(L, 1);
    lua_call(L, 0, 1);
    if (lua_isnil(L, -1)) {
      lua_pop(L, 1);
      break;
    }
    if (!lua_isstring(L, -1)) {
      // Where load was called, as Lua's own reader says it.
      luaL_where(L, 2);
      lua_pushliteral(L, "reader function must return a string");
      lua_concat(L, 2);
      lua_error(L);
    }
    meter.spend(kUnitsPerElement + static_cast<long>(lua_objlen(L, -1) / kBytesPerUnit));
    if (lua_objlen(L, -1) == 0) {
      lua_pop(L, 1);
      break;
    }
    luaL_addvalue(&b);
  }
  meter.settle();
  luaL_pushresult(&b);
  return 1;
}

int loadChecked(lua_State* L) {
  const char* chunkName = luaL_optstring(L, 2, "=(load)");
  luaL_checktype(L, 1, LUA_TFUNCTION);
  lua_settop(L, 2);
  lua_pushcfunction(L, readPieces);
  lua_pushvalue(L, 1);
  if (lua_pcall(L, 1, 1, 0) != 0) return loadAnswer(L, LUA_ERRSYNTAX);
  std::size_t length = 0;
  const char* s = lua_tolstring(L, -1, &length);
  return loadText(L, s, length, chunkName);
}

// print: each argument through the global tostring, as Lua's own, on one of
// the game's console lines (cut at kPrintBytes), charged by its length.
int printLine(lua_State* L) {
  const int n = lua_gettop(L);
  lua_getglobal(L, "tostring");
  luaL_Buffer b;
  luaL_buffinit(L, &b);
  std::size_t total = 0;
  for (int i = 1; i <= n; ++i) {
    lua_pushvalue(L, n + 1);
    lua_pushvalue(L, i);
    lua_call(L, 1, 1);
    std::size_t length = 0;
    const char* s = lua_tolstring(L, -1, &length);
    if (!s) return luaL_error(L, "'tostring' must return a string to 'print'");
    if (i > 1 && total < kPrintBytes) {
      luaL_addchar(&b, '\t');
      ++total;
    }
    const std::size_t kept = std::min(length, kPrintBytes - std::min(total, kPrintBytes));
    luaL_addlstring(&b, s, kept);
    total += kept;
    lua_pop(L, 1);
    chargeScriptWork(L, kUnitsPerElement + static_cast<long>(length / kBytesPerUnit));
  }
  chargeScriptWork(L, kUnitsPerPrint);
  luaL_pushresult(&b);
  std::size_t length = 0;
  const char* line = lua_tolstring(L, -1, &length);
  // The line is written and flushed at once (a script that prints where it
  // is before a long loop is seen there).
  try {
    logLine(std::string(line, length));
    flushLog();
  } catch (const std::exception&) {
  }
  return 0;
}

// coroutine.resume and coroutine.wrap, as Lua's own, with the resumed thread
// made the running one for the watcher while it runs (it stops the thread
// that runs away, not the one waiting in resume).
enum { kCoRunning, kCoSuspended, kCoNormal, kCoDead };
constexpr const char* kCoStatusNames[] = {"running", "suspended", "normal", "dead"};

int coStatus(lua_State* L, lua_State* co) {
  if (L == co) return kCoRunning;
  switch (lua_status(co)) {
    case LUA_YIELD:
      return kCoSuspended;
    case 0: {
      lua_Debug ar;
      if (lua_getstack(co, 0, &ar) > 0) return kCoNormal;
      return lua_gettop(co) == 0 ? kCoDead : kCoSuspended;
    }
    default:
      return kCoDead;
  }
}

// The results moved to L, or -1 with the error value on L.
int resumeWatched(lua_State* L, lua_State* co, int narg) {
  const int status = coStatus(L, co);
  if (!lua_checkstack(co, narg)) luaL_error(L, "too many arguments to resume");
  if (status != kCoSuspended) {
    lua_pushfstring(L, "cannot resume %s coroutine", kCoStatusNames[status]);
    return -1;
  }
  lua_xmove(L, co, narg);
  lua_setlevel(L, co);
  enterScriptThread(co);
  const int resumed = lua_resume(co, narg);
  leaveScriptThread();
  if (resumed == 0 || resumed == LUA_YIELD) {
    const int nres = lua_gettop(co);
    if (!lua_checkstack(L, nres + 1)) luaL_error(L, "too many results to resume");
    lua_xmove(co, L, nres);
    return nres;
  }
  lua_xmove(co, L, 1);
  return -1;
}

int coResume(lua_State* L) {
  lua_State* co = lua_tothread(L, 1);
  luaL_argcheck(L, co, 1, "coroutine expected");
  const int r = resumeWatched(L, co, lua_gettop(L) - 1);
  if (r < 0) {
    lua_pushboolean(L, 0);
    lua_insert(L, -2);
    return 2;
  }
  lua_pushboolean(L, 1);
  lua_insert(L, -(r + 1));
  return r + 1;
}

int coWrapped(lua_State* L) {
  lua_State* co = lua_tothread(L, lua_upvalueindex(1));
  const int r = resumeWatched(L, co, lua_gettop(L));
  if (r < 0) {
    if (lua_isstring(L, -1)) {
      luaL_where(L, 1);
      lua_insert(L, -2);
      lua_concat(L, 2);
    }
    lua_error(L);
  }
  return r;
}

int coWrap(lua_State* L) {
  lua_State* co = lua_newthread(L);
  luaL_argcheck(L, lua_isfunction(L, 1) && !lua_iscfunction(L, 1), 1, "Lua function expected");
  lua_pushvalue(L, 1);
  lua_xmove(L, co, 1);
  lua_pushcclosure(L, coWrapped, 1);
  return 1;
}

// os.time([t]): the fields of the date table must be numbers of a sane size
// (Lua's own casts them to int inside the library).
int timeChecked(lua_State* L) {
  if (lua_isnoneornil(L, 1)) {
    lua_pushnumber(L, static_cast<lua_Number>(std::time(nullptr)));
    return 1;
  }
  luaL_checktype(L, 1, LUA_TTABLE);
  lua_settop(L, 1);
  struct Field {
    const char* key;
    int fallback;  // -1: required
    int* into;
  };
  std::tm when{};
  const Field fields[] = {{"sec", 0, &when.tm_sec},  {"min", 0, &when.tm_min},    {"hour", 12, &when.tm_hour},
                          {"day", -1, &when.tm_mday}, {"month", -1, &when.tm_mon}, {"year", -1, &when.tm_year}};
  for (const Field& f : fields) {
    lua_getfield(L, 1, f.key);
    if (lua_isnumber(L, -1)) {
      const lua_Number v = lua_tonumber(L, -1);
      if (!(std::fabs(v) <= 1e9)) return luaL_error(L, "field '%s' is out of range", f.key);
      *f.into = static_cast<int>(v);
    } else {
      if (f.fallback < 0) return luaL_error(L, "field '%s' missing in date table", f.key);
      *f.into = f.fallback;
    }
    lua_pop(L, 1);
  }
  when.tm_mon -= 1;
  when.tm_year -= 1900;
  lua_getfield(L, 1, "isdst");
  when.tm_isdst = lua_isnil(L, -1) ? -1 : lua_toboolean(L, -1);
  lua_pop(L, 1);
  const std::time_t t = std::mktime(&when);
  if (t == static_cast<std::time_t>(-1))
    lua_pushnil(L);
  else
    lua_pushnumber(L, static_cast<lua_Number>(t));
  return 1;
}

// os.date([format [, time]]): the time a number a time_t holds, the work
// charged by the format's length.
int dateChecked(lua_State* L) {
  std::size_t length = 0;
  luaL_optlstring(L, 1, "%c", &length);
  if (!lua_isnoneornil(L, 2)) {
    const lua_Number t = luaL_checknumber(L, 2);
    luaL_argcheck(L, std::fabs(t) <= 9007199254740992.0, 2, "time out of range");
  }
  chargeScriptWork(L, 1 + static_cast<long>(length) * 16);
  return lua_tocfunction(L, lua_upvalueindex(1))(L);
}

// os.difftime(t2 [, t1]), without Lua's own casts to time_t.
int difftimeChecked(lua_State* L) {
  lua_pushnumber(L, std::trunc(luaL_checknumber(L, 1)) - std::trunc(luaL_optnumber(L, 2, 0)));
  return 1;
}

// string.format: the integer conversions take only numbers an integer holds
// (Lua's own casts a larger one inside the library), and the work is
// charged by the text it copies. The format is read as Lua's own reads it;
// whatever this does not look at (a malformed item) is left to Lua's own to
// refuse.
int formatChecked(lua_State* L) {
  std::size_t length = 0;
  const char* f = luaL_checklstring(L, 1, &length);
  const char* const end = f + length;
  long units = 1 + static_cast<long>(length / 4);
  int arg = 1;
  while (f < end) {
    if (*f++ != '%') continue;
    if (f < end && *f == '%') {
      ++f;
      continue;
    }
    ++arg;
    while (f < end && std::strchr("-+ #0", *f) && *f) ++f;
    while (f < end && (std::isdigit(static_cast<unsigned char>(*f)) || *f == '.')) ++f;
    if (f >= end) break;
    const char conversion = *f++;
    if (arg > lua_gettop(L)) break;
    if (std::strchr("cdiouxX", conversion) && conversion && lua_isnumber(L, arg)) {
      const lua_Number v = lua_tonumber(L, arg);
      const lua_Number limit = conversion == 'c' ? 2147483648.0 : 9223372036854775808.0;
      luaL_argcheck(L, v >= -limit && v < limit, arg, "number has no integer representation");
    } else if ((conversion == 's' || conversion == 'q') && lua_isstring(L, arg)) {
      // %q looks at every byte.
      units += 1 + static_cast<long>(lua_objlen(L, arg) / (conversion == 'q' ? 1 : 4));
    }
  }
  chargeScriptWork(L, units);
  return lua_tocfunction(L, lua_upvalueindex(1))(L);
}

// Lua's own function (the first upvalue) after a charge by the work its
// arguments ask for: the length of the first argument over the second
// upvalue's bytes per instruction, or with 0 there, the number of
// arguments.
int chargedCall(lua_State* L) {
  const lua_Integer bytesPerUnit = lua_tointeger(L, lua_upvalueindex(2));
  long units = 1;
  if (bytesPerUnit <= 0)
    units += lua_gettop(L);
  else if (lua_type(L, 1) == LUA_TSTRING)
    units += static_cast<long>(lua_objlen(L, 1) / static_cast<std::size_t>(bytesPerUnit));
  chargeScriptWork(L, units);
  return lua_tocfunction(L, lua_upvalueindex(1))(L);
}

// ---------------------------------------------------------------------------
// The allow-list

enum HostBits : unsigned {
  kEventHost = 1u << static_cast<int>(ScriptHostKind::Event),
  kSkillHost = 1u << static_cast<int>(ScriptHostKind::Skill),
  kAIHost = 1u << static_cast<int>(ScriptHostKind::AI),
  kWeaponHost = 1u << static_cast<int>(ScriptHostKind::Weapon),
  kImageHost = 1u << static_cast<int>(ScriptHostKind::Image),
  kPortalHost = 1u << static_cast<int>(ScriptHostKind::Portal),
  kAllHosts = kEventHost | kSkillHost | kAIHost | kWeaponHost | kImageHost | kPortalHost,
};

enum class Treatment {
  Own,       // Lua's own function or value, as it is
  Charged,   // Lua's own behind chargedCall (`perUnit` bytes per instruction, 0: per argument)
  Wrapped,   // Lua's own behind `with` (its first upvalue)
  Replaced,  // `with` in its place
  Random,    // the interpreter's own generator (core/Random.cpp)
};

struct AllowedName {
  const char* library;  // nullptr: a global of the base library
  const char* name;
  unsigned hosts;
  Treatment treatment = Treatment::Own;
  lua_CFunction with = nullptr;
  int perUnit = 0;
};

// Everything a content script gets of Lua's standard libraries: a name not
// here is absent. Every host gets the same today (the game's scripts of
// every kind use only these, and the Parts give none of them more); the
// column says per host, should one need less.
//
// Left out: `io`, `debug`, `package`, `require`, `module`, `dofile`,
// `loadfile` (files, C libraries, the hook the budget stands on),
// `newproxy` (finalizers run with the count hook off), `string.dump` (no
// precompiled chunks at all), and of `os` all but the clock and the
// calendar: `execute`, `exit`, `remove`, `rename`, `tmpname`, `getenv`,
// `setlocale` (the locale is the process's, not the script's).
constexpr AllowedName kAllowedNames[] = {
    {nullptr, "_G", kAllHosts},
    {nullptr, "_VERSION", kAllHosts},
    {nullptr, "assert", kAllHosts},
    {nullptr, "collectgarbage", kAllHosts, Treatment::Wrapped, collectCharged},
    {nullptr, "error", kAllHosts},
    {nullptr, "gcinfo", kAllHosts},
    {nullptr, "getfenv", kAllHosts},
    {nullptr, "getmetatable", kAllHosts},
    {nullptr, "ipairs", kAllHosts},
    {nullptr, "load", kAllHosts, Treatment::Replaced, loadChecked},
    {nullptr, "loadstring", kAllHosts, Treatment::Replaced, loadstringChecked},
    {nullptr, "next", kAllHosts},
    {nullptr, "pairs", kAllHosts},
    {nullptr, "pcall", kAllHosts},
    {nullptr, "print", kAllHosts, Treatment::Replaced, printLine},
    {nullptr, "rawequal", kAllHosts},
    {nullptr, "rawget", kAllHosts},
    {nullptr, "rawset", kAllHosts},
    {nullptr, "select", kAllHosts, Treatment::Replaced, selectBounded},
    {nullptr, "setfenv", kAllHosts},
    {nullptr, "setmetatable", kAllHosts},
    {nullptr, "tonumber", kAllHosts, Treatment::Charged, nullptr, 4},
    {nullptr, "tostring", kAllHosts},
    {nullptr, "type", kAllHosts},
    {nullptr, "unpack", kAllHosts, Treatment::Replaced, unpackBounded},
    {nullptr, "xpcall", kAllHosts, Treatment::Replaced, xpcallAfterUnwinding},

    {"coroutine", "create", kAllHosts},
    {"coroutine", "resume", kAllHosts, Treatment::Replaced, coResume},
    {"coroutine", "running", kAllHosts},
    {"coroutine", "status", kAllHosts},
    {"coroutine", "wrap", kAllHosts, Treatment::Replaced, coWrap},
    {"coroutine", "yield", kAllHosts},

    {"string", "byte", kAllHosts, Treatment::Charged, nullptr, 8},
    {"string", "char", kAllHosts, Treatment::Charged, nullptr, 0},
    {"string", "find", kAllHosts, Treatment::Replaced, find},
    {"string", "format", kAllHosts, Treatment::Wrapped, formatChecked},
    {"string", "gfind", kAllHosts, Treatment::Replaced, gmatch},
    {"string", "gmatch", kAllHosts, Treatment::Replaced, gmatch},
    {"string", "gsub", kAllHosts, Treatment::Replaced, gsub},
    {"string", "len", kAllHosts},
    {"string", "lower", kAllHosts, Treatment::Replaced, lower},
    {"string", "match", kAllHosts, Treatment::Replaced, matchFirst},
    {"string", "rep", kAllHosts, Treatment::Replaced, rep},
    {"string", "reverse", kAllHosts, Treatment::Replaced, reverse},
    {"string", "sub", kAllHosts, Treatment::Charged, nullptr, 16},
    {"string", "upper", kAllHosts, Treatment::Replaced, upper},

    {"table", "concat", kAllHosts, Treatment::Replaced, concatCharged},
    {"table", "foreach", kAllHosts, Treatment::Replaced, foreachCharged},
    {"table", "foreachi", kAllHosts, Treatment::Replaced, foreachiCharged},
    {"table", "getn", kAllHosts},
    {"table", "insert", kAllHosts, Treatment::Replaced, insertCharged},
    {"table", "maxn", kAllHosts, Treatment::Replaced, maxnCharged},
    {"table", "remove", kAllHosts, Treatment::Replaced, removeCharged},
    {"table", "setn", kAllHosts},
    {"table", "sort", kAllHosts, Treatment::Replaced, sortCharged},

    {"math", "abs", kAllHosts},
    {"math", "acos", kAllHosts},
    {"math", "asin", kAllHosts},
    {"math", "atan", kAllHosts},
    {"math", "atan2", kAllHosts},
    {"math", "ceil", kAllHosts},
    {"math", "cos", kAllHosts},
    {"math", "cosh", kAllHosts},
    {"math", "deg", kAllHosts},
    {"math", "exp", kAllHosts},
    {"math", "floor", kAllHosts},
    {"math", "fmod", kAllHosts},
    {"math", "frexp", kAllHosts},
    {"math", "huge", kAllHosts},
    {"math", "ldexp", kAllHosts},
    {"math", "log", kAllHosts},
    {"math", "log10", kAllHosts},
    {"math", "max", kAllHosts, Treatment::Charged, nullptr, 0},
    {"math", "min", kAllHosts, Treatment::Charged, nullptr, 0},
    {"math", "mod", kAllHosts},
    {"math", "modf", kAllHosts},
    {"math", "pi", kAllHosts},
    {"math", "pow", kAllHosts},
    {"math", "rad", kAllHosts},
    {"math", "random", kAllHosts, Treatment::Random},
    {"math", "randomseed", kAllHosts, Treatment::Random},
    {"math", "sin", kAllHosts},
    {"math", "sinh", kAllHosts},
    {"math", "sqrt", kAllHosts},
    {"math", "tan", kAllHosts},
    {"math", "tanh", kAllHosts},

    {"os", "clock", kAllHosts},
    {"os", "date", kAllHosts, Treatment::Wrapped, dateChecked},
    {"os", "difftime", kAllHosts, Treatment::Replaced, difftimeChecked},
    {"os", "time", kAllHosts, Treatment::Replaced, timeChecked},
};

bool allowed(const AllowedName& entry, unsigned host, const char* library, const char* name) {
  if ((entry.hosts & host) == 0 || std::strcmp(entry.name, name) != 0) return false;
  return library ? entry.library && std::strcmp(entry.library, library) == 0 : entry.library == nullptr;
}

bool isAllowed(unsigned host, const char* library, const char* name) {
  for (const AllowedName& entry : kAllowedNames)
    if (allowed(entry, host, library, name)) return true;
  return false;
}

// Whether any name of `library` is allowed to the host.
bool libraryAllowed(unsigned host, const char* library) {
  for (const AllowedName& entry : kAllowedNames)
    if ((entry.hosts & host) && entry.library && std::strcmp(entry.library, library) == 0) return true;
  return false;
}

// Clears every key of the table at `table` (absolute) that `keep` refuses.
template <class Keep>
void clearRefused(lua_State* L, int table, Keep keep) {
  for (lua_pushnil(L); lua_next(L, table) != 0;) {
    lua_pop(L, 1);
    if (lua_type(L, -1) == LUA_TSTRING && keep(lua_tostring(L, -1))) continue;
    lua_pushvalue(L, -1);
    lua_pushnil(L);
    lua_rawset(L, table);
  }
}

// Puts the treated function of `entry` in place in the table at `table`.
void treat(lua_State* L, int table, const AllowedName& entry) {
  if (entry.treatment == Treatment::Own || entry.treatment == Treatment::Random) return;
  lua_pushstring(L, entry.name);
  switch (entry.treatment) {
    case Treatment::Replaced:
      lua_pushcfunction(L, entry.with);
      break;
    case Treatment::Wrapped:
      lua_pushstring(L, entry.name);
      lua_rawget(L, table);
      luaL_argcheck(L, lua_iscfunction(L, -1), 1, entry.name);
      lua_pushcclosure(L, entry.with, 1);
      break;
    case Treatment::Charged:
      lua_pushstring(L, entry.name);
      lua_rawget(L, table);
      luaL_argcheck(L, lua_iscfunction(L, -1), 1, entry.name);
      lua_pushinteger(L, entry.perUnit);
      lua_pushcclosure(L, chargedCall, 2);
      break;
    default:
      break;
  }
  lua_rawset(L, table);
}

}  // namespace

void openScriptLibraries(lua_State* L, ScriptHostKind kind) {
  const unsigned host = 1u << static_cast<int>(kind);
  // What is not opened at all: io, package and debug.
  for (lua_CFunction open : {luaopen_base, luaopen_table, luaopen_string, luaopen_math, luaopen_os}) {
    lua_pushcfunction(L, open);
    lua_call(L, 0, 0);
  }
  // The library tables first: each loses what is not allowed, and what is
  // replaced is put in place.
  for (const char* library : {"coroutine", "string", "table", "math", "os"}) {
    lua_pushstring(L, library);
    lua_rawget(L, LUA_GLOBALSINDEX);
    if (!lua_istable(L, -1) || !libraryAllowed(host, library)) {
      lua_pop(L, 1);
      continue;
    }
    const int table = lua_gettop(L);
    clearRefused(L, table, [&](const char* name) { return isAllowed(host, library, name); });
    for (const AllowedName& entry : kAllowedNames)
      if (allowed(entry, host, library, entry.name)) treat(L, table, entry);
    lua_pop(L, 1);
  }
  clearRefused(L, LUA_GLOBALSINDEX, [&](const char* name) {
    return isAllowed(host, nullptr, name) || libraryAllowed(host, name);
  });
  for (const AllowedName& entry : kAllowedNames)
    if (allowed(entry, host, nullptr, entry.name)) treat(L, LUA_GLOBALSINDEX, entry);

  // The strings' metatable (its __index is the string table) is the
  // interpreter's own, but it is not the script's to rewrite.
  lua_pushliteral(L, "");
  if (lua_getmetatable(L, -1)) {
    lua_pushliteral(L, "__metatable");
    lua_pushboolean(L, 0);
    lua_rawset(L, -3);
    lua_pop(L, 1);
  }
  lua_pop(L, 1);
}

std::vector<std::string> allowedScriptNames(ScriptHostKind kind) {
  const unsigned host = 1u << static_cast<int>(kind);
  std::vector<std::string> names;
  for (const AllowedName& entry : kAllowedNames)
    if (entry.hosts & host) names.push_back(entry.library ? std::string(entry.library) + "." + entry.name : entry.name);
  return names;
}
