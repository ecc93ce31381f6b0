#include "core/ScriptReport.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/ScriptHost.h"
#include "platform/Log.h"

namespace {

// What a count line quotes of its report.
constexpr std::size_t kLabelBytes = 200;
// Distinct reports remembered; past them new ones are only counted. A
// script that fails with a new message at every call cannot grow the table.
constexpr std::size_t kMostReports = 1024;

struct Seen {
  long count = 0;
  // The count the last line about it gave (1: its own lines).
  long said = 0;
  std::string label;
};

struct Reports {
  // By the hash of the report's text, in the order they first came.
  std::unordered_map<std::size_t, std::size_t> index;
  std::vector<Seen> seen;
  // Different messages written under each report line.
  std::unordered_map<std::size_t, int> messagesOf;
  // Reports that came once the table was full.
  long uncounted = 0;
};

Reports& reports() {
  static Reports r;
  return r;
}

std::size_t hashOf(std::string_view text) { return std::hash<std::string_view>{}(text); }

std::string countLine(long count, const std::string& label) {
  return "同じエラーがここまでに" + std::to_string(count) + "回起きました: " + label;
}

long nextCountLine(long said) { return said < kFirstCountLine ? kFirstCountLine : said * 10; }

// Counts a report seen before (true), or makes room for a new one (false:
// the caller writes it). `key` holds the whole report; `label` is what a
// count line quotes.
bool countedBefore(const std::string& key, const std::string& label) {
  Reports& r = reports();
  const std::size_t hash = hashOf(key);
  if (auto it = r.index.find(hash); it != r.index.end()) {
    Seen& seen = r.seen[it->second];
    ++seen.count;
    if (seen.count == nextCountLine(seen.said)) {
      writeLogLine(countLine(seen.count, seen.label));
      seen.said = seen.count;
    }
    return true;
  }
  if (r.seen.size() >= kMostReports) {
    if (r.uncounted++ == 0) writeLogLine("エラーの種類が多すぎるので、新しいエラーはこれ以上書かずに数えます");
    return true;
  }
  r.index.emplace(hash, r.seen.size());
  r.seen.push_back(Seen{1, 1, cutCp932(label, kLabelBytes)});
  return false;
}

}  // namespace

void reportScriptError(const ScriptReport& report, const std::string& luaMessage) {
  const std::string message = cutCp932(luaMessage, kMostLogLineBytes);
  const std::string line = cutCp932(report.line, kMostLogLineBytes);
  const std::string key = line + '\n' + message;
  const std::string label = line + ": " + message;
  Reports& r = reports();
  const std::size_t site = hashOf(line);
  if (r.index.count(hashOf(key)) == 0 && r.messagesOf[site] >= kMostMessagesPerReport) {
    // A callback that fails differently at every call: its further messages
    // are counted together.
    if (!countedBefore(line + "\nothers", line + "のほかのエラー"))
      writeLogLine(line + ": ほかのエラーはこれ以上書かずに数えます");
    return;
  }
  if (countedBefore(key, label)) return;
  ++r.messagesOf[site];
  switch (report.layout) {
    case ScriptErrorLayout::MessageThenLine:
      writeLogLine(message);
      writeLogLine(line);
      break;
    case ScriptErrorLayout::LineThenCause:
      writeLogLine(line);
      writeLogLine(" 原因: " + message);
      break;
    case ScriptErrorLayout::MessageThenLineThenCause:
      writeLogLine(message);
      writeLogLine(line);
      writeLogLine(" 原因: " + message);
      break;
  }
}

namespace {
void writeMistake(const std::string& line) {
  const std::string cut = cutCp932(line, kMostLogLineBytes);
  if (!countedBefore(cut, cut)) writeLogLine(cut);
}
}  // namespace

void reportHostComplaint(lua_State* L, const std::string& line) {
  const std::string place = scriptPlace(L);
  if (place.empty()) {
    writeMistake(line);
    return;
  }
  // A line that names the place already (atScriptPlace) names it once.
  const std::string placed = line.rfind(place + ": ", 0) == 0 ? line : place + ": " + line;
  const std::string text = cutCp932(placed, kMostLogLineBytes);
  Reports& r = reports();
  const std::string site = "host\n" + place;
  const std::size_t siteHash = hashOf(site);
  if (r.index.count(hashOf(text)) == 0 && r.messagesOf[siteHash] >= kMostMessagesPerReport) {
    // A call that complains differently at every turn (a name built in a
    // loop): its further lines are counted together.
    if (!countedBefore(site + "\nothers", place + "のほかのエラー"))
      writeLogLine(place + ": ほかのエラーはこれ以上書かずに数えます");
    return;
  }
  if (countedBefore(text, text)) return;
  ++r.messagesOf[siteHash];
  writeLogLine(text);
}

void reportMistake(const std::string& line) {
  // A mistake met inside a host function is the calling script's.
  if (lua_State* caller = hostFunctionCaller()) {
    reportHostComplaint(caller, line);
    return;
  }
  writeMistake(line);
}

std::string popErrorMessage(lua_State* L) {
  // Nothing here may allocate in the interpreter (it may be at its memory
  // limit): a number is written here, not converted in place, and no
  // metamethod is asked.
  std::string text;
  if (lua_type(L, -1) == LUA_TSTRING) {
    std::size_t len = 0;
    const char* msg = lua_tolstring(L, -1, &len);
    text.assign(msg, len);
  } else if (lua_type(L, -1) == LUA_TNUMBER) {
    char number[64];
    std::snprintf(number, sizeof number, LUA_NUMBER_FMT, lua_tonumber(L, -1));
    text = number;
  } else {
    text = "(error object is not a string)";
  }
  lua_pop(L, 1);
  return text;
}

std::string scriptPlace(lua_State* L) {
  if (!L) return {};
  lua_Debug ar;
  for (int level = 0; lua_getstack(L, level, &ar); ++level) {
    if (lua_getinfo(L, "Sl", &ar) && ar.currentline > 0)
      return std::string(ar.short_src) + ":" + std::to_string(ar.currentline);
  }
  return {};
}

std::string atScriptPlace(lua_State* L, const std::string& line) {
  const std::string place = scriptPlace(L);
  return place.empty() ? line : place + ": " + line;
}

void writeScriptReportCounts() {
  Reports& r = reports();
  for (Seen& seen : r.seen) {
    if (seen.count == seen.said) continue;
    writeLogLine(countLine(seen.count, seen.label));
    seen.said = seen.count;
  }
  if (r.uncounted > 0) {
    writeLogLine("書かなかったエラーが" + std::to_string(r.uncounted) + "回起きました");
    r.uncounted = 0;
  }
}

void forgetScriptReports() { reports() = Reports{}; }

// ---------------------------------------------------------------------------
// Loading a script file under its author's name

namespace {

struct FileChunk {
  std::FILE* file;
  // A first line skipped (#!...) is given back as an empty line, so that
  // the lines keep their numbers.
  bool extraLine;
  char buffer[LUAL_BUFFERSIZE];
};

const char* readChunk(lua_State*, void* data, std::size_t* size) {
  auto* chunk = static_cast<FileChunk*>(data);
  if (chunk->extraLine) {
    chunk->extraLine = false;
    *size = 1;
    return "\n";
  }
  if (std::feof(chunk->file)) return nullptr;
  *size = std::fread(chunk->buffer, 1, sizeof chunk->buffer, chunk->file);
  return *size > 0 ? chunk->buffer : nullptr;
}

}  // namespace

int loadScriptFile(lua_State* L, const std::string& path, const std::string& sourceName, std::string& error) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) {
    error = "cannot open " + sourceName + ": " + std::strerror(errno);
    return LUA_ERRFILE;
  }
  auto chunk = std::make_unique<FileChunk>();
  chunk->file = file;
  chunk->extraLine = false;
  int c = std::getc(file);
  if (c == '#') {
    chunk->extraLine = true;
    while ((c = std::getc(file)) != EOF && c != '\n') {
    }
    if (c == '\n') c = std::getc(file);
  }
  if (c == LUA_SIGNATURE[0]) {
    std::fclose(file);
    error = sourceName + ": binary chunks are not loaded";
    return LUA_ERRSYNTAX;
  }
  if (c != EOF) std::ungetc(c, file);
  const int status = lua_load(L, readChunk, chunk.get(), ("@" + sourceName).c_str());
  const bool unread = std::ferror(file) != 0;
  std::fclose(file);
  if (status != 0) {
    error = popErrorMessage(L);
    return status;
  }
  if (unread) {
    lua_pop(L, 1);
    error = "cannot read " + sourceName;
    return LUA_ERRFILE;
  }
  return 0;
}
