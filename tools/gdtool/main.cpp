// gdtool: the data compiler and dumper.
//   gdtool name LOGICAL            the stored name of a logical name
//   gdtool dump FILE --as KIND     a data, map or save file as JSON
//   gdtool build SRC GAME_ROOT     GAME_ROOT/GameData from SRC/tables and SRC/scripts
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "data/Scrambler.h"
#include "platform/Encoding.h"
#include "platform/FileReplace.h"
#include "tools/gdtool/Kinds.h"

namespace fs = std::filesystem;

namespace {

struct Failure {
  std::string message;
};

[[noreturn]] void fail(const std::string& message) { throw Failure{message}; }

int usage() {
  std::cerr << "usage:\n"
               "  gdtool name LOGICAL            print the stored name of a logical name\n"
               "  gdtool dump FILE --as KIND     print a data file as JSON\n"
               "  gdtool build SRC GAME_ROOT     build GAME_ROOT/GameData from SRC/tables and SRC/scripts\n"
               "kinds:";
  for (const gdtool::Kind& k : gdtool::kinds()) std::cerr << ' ' << k.name;
  std::cerr << '\n';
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

void buildTable(const fs::path& file, const std::string& logical, const fs::path& out) {
  const gdtool::Kind* kind = gdtool::kindForLogicalName(logical);
  if (!kind) fail(file.string() + ": no data file is stored as \"" + platform::cp932ToUtf8(logical) + "\"");
  std::unique_ptr<lua_State, void (*)(lua_State*)> L(luaL_newstate(), lua_close);
  if (!L) fail("cannot create a Lua state");
  luaL_openlibs(L.get());
  if (luaL_loadfile(L.get(), file.c_str()) != 0 || lua_pcall(L.get(), 0, 1, 0) != 0) {
    fail(file.string() + ": " + lua_tostring(L.get(), -1));
  }
  kind->build(L.get(), -1, file.string(), out.string());
}

void writeText(const fs::path& out, const std::string& bytes) {
  const std::string reason = platform::replaceFile(out.string(), bytes);
  if (!reason.empty()) fail(out.string() + ": cannot write (" + reason + ")");
}

int build(const fs::path& src, const fs::path& root) {
  const fs::path tables = src / "tables";
  const fs::path scripts = src / "scripts";
  if (!fs::is_directory(tables) && !fs::is_directory(scripts)) {
    fail(src.string() + ": has neither tables/ nor scripts/");
  }
  const fs::path gameData = root / "GameData";
  fs::create_directories(gameData);
  int tableCount = 0;
  int scriptCount = 0;
  if (fs::is_directory(tables)) {
    for (const fs::path& file : filesBelow(tables)) {
      // "_name.lua" files are libraries the tables load themselves.
      if (file.extension() != ".lua" || file.filename().string().starts_with("_")) continue;
      const std::string logical = logicalNameOf(file, tables, true);
      buildTable(file, logical, gameData / scrambleResourceName(logical));
      ++tableCount;
    }
  }
  if (fs::is_directory(scripts)) {
    for (const fs::path& file : filesBelow(scripts)) {
      const std::string logical = logicalNameOf(file, scripts, false);
      writeText(gameData / scrambleResourceName(logical), platform::utf8ToCp932(readText(file)));
      ++scriptCount;
    }
  }
  std::cout << "gdtool: " << tableCount << " data files and " << scriptCount << " scripts into "
            << gameData.string() << '\n';
  return 0;
}

int dump(const std::string& file, const std::string& kindName) {
  const gdtool::Kind* kind = gdtool::findKind(kindName);
  if (!kind || !kind->dump) fail("unknown kind \"" + kindName + "\"");
  std::cout << dumpJsonText(kind->dump(file)) << '\n';
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  gdtool::registerDataKinds();
  const std::vector<std::string> args(argv + 1, argv + argc);
  try {
    if (args.size() == 2 && args[0] == "name") {
      std::cout << scrambleResourceName(platform::utf8ToCp932(args[1])) << '\n';
      return 0;
    }
    if (args.size() == 4 && args[0] == "dump" && args[2] == "--as") return dump(args[1], args[3]);
    if (args.size() == 3 && args[0] == "build") return build(args[1], args[2]);
    return usage();
  } catch (const Failure& f) {
    std::cerr << "gdtool: " << f.message << '\n';
  } catch (const ArchiveError& e) {
    std::cerr << "gdtool: " << e.what() << '\n';
  } catch (const std::exception& e) {
    std::cerr << "gdtool: " << e.what() << '\n';
  }
  return 1;
}
