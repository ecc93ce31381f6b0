// gdtool: the data compiler and dumper.
//   gdtool name LOGICAL            the stored name of a logical name
//   gdtool dump FILE --as KIND     a data, map or save file as JSON
//   gdtool build SRC GAME_ROOT     GAME_ROOT/GameData from SRC/tables and SRC/scripts
//   gdtool --help | --version
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/CommandLine.h"
#include "data/GameRoot.h"
#include "data/Scrambler.h"
#include "platform/Encoding.h"
#include "platform/FileReplace.h"
#include "tools/gdtool/FieldLines.h"
#include "tools/gdtool/Kinds.h"
#include "tools/gdtool/References.h"

namespace fs = std::filesystem;

namespace {

struct Failure {
  std::string message;
};

[[noreturn]] void fail(const std::string& message) { throw Failure{message}; }

void writeUsage(std::ostream& out) {
  out << "Usage:\n"
         "  gdtool build SRC GAME_ROOT     build GAME_ROOT/GameData from SRC/tables and SRC/scripts\n"
         "  gdtool dump FILE --as KIND     print a data, map or save file as JSON\n"
         "  gdtool name LOGICAL            print the stored name of a logical name\n"
         "  gdtool --help | --version\n"
         "Kinds:";
  for (const gdtool::Kind& k : gdtool::kinds()) out << ' ' << k.name;
  out << "\n"
         "A build refuses a field a record does not have, a script that does not\n"
         "compile and a name that no table holds (an item, a picture, music, a map,\n"
         "a script), each with its file and line; a failed build leaves GAME_ROOT\n"
         "marked unbuilt (" << gameroot::kUnbuiltMark << "), which the game does not play.\n"
         "Exit status: 0 done, 1 a file cannot be read or built, 2 a bad command line.\n";
}

int usage(const std::string& why = {}) {
  if (!why.empty()) std::cerr << "gdtool: " << why << '\n';
  writeUsage(std::cerr);
  return 2;
}

// Regular files below `dir`, in a stable order.
std::vector<fs::path> filesBelow(const fs::path& dir) {
  std::vector<fs::path> files;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    if (e.is_regular_file()) files.push_back(e.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

std::string readText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) fail(file.string() + ": cannot open");
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Sources are UTF-8; the game's names and scripts are CP932.
std::string logicalNameOf(const fs::path& file, const fs::path& base, bool dropExtension) {
  fs::path rel = file.lexically_relative(base);
  if (dropExtension) rel.replace_extension();
  return platform::utf8ToCp932(rel.generic_string());
}

// The source files whose functions ran while a table's source ran (its
// own first, then those it loaded with dofile and the like), in order.
std::vector<std::string>* sourcesRun = nullptr;

void noteSource(lua_State* L, lua_Debug* ar) {
  if (!sourcesRun || !lua_getinfo(L, "S", ar) || ar->source[0] != '@') return;
  const std::string file = ar->source + 1;
  if (std::find(sourcesRun->begin(), sourcesRun->end(), file) == sourcesRun->end())
    sourcesRun->push_back(file);
}

// "FILE:LINE: FIELD: RECORD has no such field", FILE being the source that
// writes the field (one its table's source loaded, maybe), or the table's
// own file without a line when no source writes it as a field.
std::string unknownFieldMessage(const UnknownFieldError& e, const std::string& source,
                                const std::vector<std::string>& files) {
  std::string below = e.tablePath().starts_with(source) ? e.tablePath().substr(source.size()) : e.tablePath();
  const auto place = gdtool::findFieldLine(files, below, e.key(), e.keyIsString());
  std::string field = below + e.keySuffix();
  if (field.starts_with(".")) field.erase(0, 1);
  std::string message = std::string(e.what()).substr(e.tablePath().size() + e.keySuffix().size());
  if (!place) return source + ": " + field + message;
  return place->file + ":" + std::to_string(place->line) + ": " + field + message +
         (place->file == source ? "" : " (read by " + source + ")");
}

// Builds one table; answers the sources that ran for it, its own first.
std::vector<std::string> buildTable(const fs::path& file, const std::string& logical, const fs::path& out) {
  const gdtool::Kind* kind = gdtool::kindForLogicalName(logical);
  if (!kind) fail(file.string() + ": no data file is stored as \"" + platform::cp932ToUtf8(logical) + "\"");
  std::unique_ptr<lua_State, void (*)(lua_State*)> L(luaL_newstate(), lua_close);
  if (!L) fail("cannot create a Lua state");
  luaL_openlibs(L.get());
  std::vector<std::string> files;
  sourcesRun = &files;
  lua_sethook(L.get(), noteSource, LUA_MASKCALL, 0);
  const bool ran = luaL_loadfile(L.get(), file.c_str()) == 0 && lua_pcall(L.get(), 0, 1, 0) == 0;
  lua_sethook(L.get(), nullptr, 0, 0);
  sourcesRun = nullptr;
  if (!ran) fail(file.string() + ": " + lua_tostring(L.get(), -1));
  try {
    kind->build(L.get(), -1, file.string(), out.string());
  } catch (const UnknownFieldError& e) {
    fail(unknownFieldMessage(e, file.string(), files));
  }
  if (files.empty() || files.front() != file.string()) files.insert(files.begin(), file.string());
  return files;
}

// Compiles a script as the game will read it (CP932) without running it.
// Answers "FILE:LINE: what is wrong", or nothing when it compiles.
std::string syntaxError(lua_State* L, const fs::path& file, const std::string& bytes) {
  // A short chunk name of our own, so that the file's whole path can be put
  // in front of the line (Lua shortens long names).
  if (luaL_loadbuffer(L, bytes.data(), bytes.size(), "=s") == 0) {
    lua_pop(L, 1);
    return {};
  }
  std::string message = platform::cp932ToUtf8(lua_tostring(L, -1));
  lua_pop(L, 1);
  if (message.starts_with("s:")) message.erase(0, 2);
  return file.string() + ":" + message;
}

void writeText(const fs::path& out, const std::string& bytes) {
  const std::string reason = platform::replaceFile(out.string(), bytes);
  if (!reason.empty()) fail(out.string() + ": cannot write (" + reason + ")");
}

// The first line a failed build wrote, for the root's mark.
std::string firstProblem;

void problemLine(const std::string& line) {
  if (firstProblem.empty()) firstProblem = line;
  std::cerr << "gdtool: " << line << '\n';
}

int buildInto(const fs::path& src, const fs::path& root) {
  const fs::path tables = src / "tables";
  const fs::path scripts = src / "scripts";
  const fs::path gameData = root / "GameData";
  fs::create_directories(gameData);
  // From here on the root is part built until the build succeeds.
  if (const std::string why = gameroot::markUnbuilt(root.string(), "gdtool build " + src.string() + " " +
                                                                       root.string() + " did not finish");
      !why.empty())
    fail(root.string() + ": cannot mark the root as being built (" + why + ")");
  int tableCount = 0;
  int scriptCount = 0;
  gdtool::TableSources sources;
  if (fs::is_directory(tables)) {
    for (const fs::path& file : filesBelow(tables)) {
      // "_name.lua" files are libraries the tables load themselves.
      if (file.extension() != ".lua" || file.filename().string().starts_with("_")) continue;
      const std::string logical = logicalNameOf(file, tables, true);
      sources[logical] = buildTable(file, logical, gameData / scrambleResourceName(logical));
      ++tableCount;
    }
  }
  // Every script is compiled first; one that does not compile is named
  // with its line and not written, and the build fails once all are seen.
  int broken = 0;
  std::vector<fs::path> scriptFiles;
  if (fs::is_directory(scripts)) {
    std::unique_ptr<lua_State, void (*)(lua_State*)> L(luaL_newstate(), lua_close);
    if (!L) fail("cannot create a Lua state");
    for (const fs::path& file : filesBelow(scripts)) {
      const std::string logical = logicalNameOf(file, scripts, false);
      const std::string bytes = platform::utf8ToCp932(readText(file));
      if (const std::string error = syntaxError(L.get(), file, bytes); !error.empty()) {
        problemLine(error);
        ++broken;
        continue;
      }
      writeText(gameData / scrambleResourceName(logical), bytes);
      scriptFiles.push_back(file);
      ++scriptCount;
    }
  }
  if (broken > 0)
    fail(std::to_string(broken) + (broken == 1 ? " script does" : " scripts do") + " not compile");
  // What the records name, now that the whole root is there.
  const std::vector<std::string> missing = gdtool::checkReferences(gameData, sources, scriptFiles);
  for (const std::string& line : missing) problemLine(line);
  if (!missing.empty())
    fail(std::to_string(missing.size()) + (missing.size() == 1 ? " name finds" : " names find") +
         " nothing in the game's tables and scripts");
  if (const std::string why = gameroot::removeUnbuiltMark(root.string()); !why.empty())
    fail("cannot remove the mark of an unfinished build: " + why);
  std::cout << "gdtool: " << tableCount << " data files and " << scriptCount << " scripts into "
            << gameData.string() << '\n';
  return 0;
}

void markFailed(const fs::path& src, const fs::path& root, const std::string& message) {
  std::error_code ec;
  if (!fs::exists(root / gameroot::kUnbuiltMark, ec)) return;  // nothing was written yet
  const std::string reason = firstProblem.empty() ? message : firstProblem;
  gameroot::markUnbuilt(root.string(), "gdtool build " + src.string() + " " + root.string() + " failed: " + reason);
}

// A build that fails leaves the root marked with its first reason: the
// game refuses a root whose tables and scripts are part old, part new.
int build(const fs::path& src, const fs::path& root) {
  if (!fs::is_directory(src / "tables") && !fs::is_directory(src / "scripts"))
    fail(src.string() + ": has neither tables/ nor scripts/");
  firstProblem.clear();
  try {
    return buildInto(src, root);
  } catch (const Failure& f) {
    markFailed(src, root, f.message);
    throw;
  } catch (const std::exception& e) {
    markFailed(src, root, e.what());
    throw;
  }
}

int dump(const std::string& file, const std::string& kindName) {
  const gdtool::Kind* kind = gdtool::findKind(kindName);
  if (!kind || !kind->dump) fail("unknown kind \"" + kindName + "\"");
  std::cout << dumpJsonText(kind->dump(file)) << '\n';
  return 0;
}

int run(const std::vector<std::string>& args) {
  std::string why;
  switch (cli::standardOption(args, why)) {
    case cli::StandardOption::Help:
      writeUsage(std::cout);
      return 0;
    case cli::StandardOption::Version:
      std::cout << cli::versionLine("gdtool") << '\n';
      return 0;
    case cli::StandardOption::None:
      break;
  }
  if (!why.empty()) return usage(why);
  if (args.size() == 2 && args[0] == "name") {
    std::cout << scrambleResourceName(platform::utf8ToCp932(args[1])) << '\n';
    return 0;
  }
  if (args.size() == 4 && args[0] == "dump" && args[2] == "--as") return dump(args[1], args[3]);
  if (args.size() == 3 && args[0] == "build") return build(args[1], args[2]);
  return usage();
}

}  // namespace

int main(int argc, char** argv) {
  gdtool::registerDataKinds();
  const std::vector<std::string> args(argv + 1, argv + argc);
  try {
    return cli::finishOutput("gdtool", run(args));
  } catch (const Failure& f) {
    std::cerr << "gdtool: " << f.message << '\n';
  } catch (const ArchiveError& e) {
    std::cerr << "gdtool: " << e.what() << '\n';
  } catch (const std::exception& e) {
    std::cerr << "gdtool: " << e.what() << '\n';
  }
  return 1;
}
