/*
 * Picks the folder that holds a game root's save file and readies it. currentEnvironment() gathers
 * the user's folders and a write test, choose() turns them and the state of the disk into a
 * Choice, and prepare() checks that choice and may copy a shipped save into it. Relative paths are
 * looked up from the working folder, so the process must already stand in the game root. Nothing
 * is kept between calls, and an empty answer from makeFolder(), checkCanMake() or prepare() means
 * no obstacle was reported.
 */
#include "data/SaveFolder.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

#include "platform/Encoding.h"
#include "platform/FileReplace.h"

namespace savefolder {
namespace {

constexpr const char* kRootFolder = "SaveData";
constexpr const char* kSaveFile = "SaveData";
// The program's folder in the user's data folder.
constexpr const char* kProgramFolder = "lakesong";
// The readable part of a folder name is cut to this many characters.
constexpr std::size_t kNameLength = 40;

// The result is part of a folder's name on disk: changing the constants or the order of xor and
// multiply would cut players off from saves already made. The product wraps modulo 2^64.
std::uint64_t folderNameHash(const std::string& bytes) {
  std::uint64_t h = 0xcbf29ce484222325ull;
  for (unsigned char c : bytes) {
    h ^= c;
    h *= 0x100000001b3ull;
  }
  return h;
}

std::string homeFromPasswordDatabase() {
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  // A zero result with found still null means the user has no entry. pw_dir points into buffer, so
  // it is copied into the returned string before buffer goes.
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_dir)
    return {};
  return found->pw_dir;
}

bool isFolderOnDisk(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_directory(path, ec);
}

// A folder as a reason names it: in full (the root's own is relative to
// the root, which the player may not have in mind), in CP932.
std::string shownFolder(const std::string& folder) {
  std::error_code ec;
  const std::filesystem::path full = std::filesystem::absolute(folder, ec);
  return platform::utf8ToCp932(ec ? folder : full.string());
}

Choice chosen(const std::string& folder, bool inUserData, const std::string& why) {
  Choice c;
  c.folder = folder;
  c.inUserData = inUserData;
  c.why = why;
  return c;
}

}  // namespace

Environment currentEnvironment() {
  Environment env;
  if (const char* x = std::getenv("XDG_DATA_HOME")) env.xdgDataHome = x;
  // An empty HOME counts as unset.
  if (const char* h = std::getenv("HOME"); h && *h)
    env.home = h;
  else
    env.home = homeFromPasswordDatabase();
  // access() answers for the real user and knows read-only mounts.
  env.canWrite = [](const std::string& folder) { return ::access(folder.c_str(), W_OK | X_OK) == 0; };
  return env;
}

std::string userDataHome(const Environment& env) {
  if (!env.xdgDataHome.empty() && env.xdgDataHome.front() == '/') return env.xdgDataHome;
  if (!env.home.empty() && env.home.front() == '/') return env.home + "/.local/share";
  return {};
}

std::string userFolderName(const std::string& canonicalRoot) {
  // A path without a last part, such as "/", gives an empty base and ends up as "game".
  std::string base = std::filesystem::path(canonicalRoot).filename().string();
  std::string name;
  for (unsigned char c : base) {
    // Spelled-out ranges keep the result independent of the locale. "My Game (2)" becomes
    // "My_Game_2_".
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '.' || c == '_' || c == '-';
    // Anything else (a space, a character outside ASCII) is one '_'.
    if (plain)
      name.push_back(static_cast<char>(c));
    else if (name.empty() || name.back() != '_')
      name.push_back('_');
  }
  // No hidden folder, no "." or "..".
  name.erase(0, name.find_first_not_of('.'));
  // Only ASCII is left here, so the cut cannot split a character.
  if (name.size() > kNameLength) name.resize(kNameLength);
  if (name.empty()) name = "game";
  char hash[17];
  std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(folderNameHash(canonicalRoot)));
  return name + "-" + hash;
}

Choice choose(const std::string& canonicalRoot, const Environment& env) {
  const std::string home = userDataHome(env);
  const std::string user =
      home.empty() ? "" : home + "/" + kProgramFolder + "/" + userFolderName(canonicalRoot);
  std::error_code ec;
  // Tested before the install marker and the write tests, so an existing save wins over both.
  if (!user.empty() && std::filesystem::exists(user + "/" + kSaveFile, ec))
    return chosen(user, true, "the player's folder holds this root's saves already");
  const bool installed = std::filesystem::exists(kInstalledMarker, ec);
  if (!installed) {
    const bool folderThere = isFolderOnDisk(kRootFolder);
    if (folderThere && env.canWrite(kRootFolder))
      return chosen(kRootFolder, false, "its save folder can be written");
    // prepare() says why a save folder that cannot be written keeps no records.
    if (env.canWrite(".")) return chosen(kRootFolder, false, "the game root can be written");
  }
  // Reached by a marked root, or when neither the root nor its save folder can be written.
  const std::string why = installed ? "the game root is marked installed" : "the game root cannot be written";
  if (user.empty()) {
    Choice none = chosen(kRootFolder, false, why);
    none.cannotKeep = std::string(installed ? "インストールされたゲームルートには書き込まず、"
                                            : "ゲームルートに書き込めず、") +
                      "ユーザーのデータフォルダもわかりません(XDG_DATA_HOMEもHOMEもありません)";
    return none;
  }
  return chosen(user, true, why);
}

std::string makeFolder(const std::string& folder) {
  std::error_code ec;
  // create_directories answers false without an error when the folder is already there, which
  // counts as success.
  if (std::filesystem::create_directories(folder, ec) || !ec) return {};
  return "フォルダ" + shownFolder(folder) + "を作成できません: " + platform::utf8ToCp932(ec.message());
}

std::string checkCanMake(const std::string& folder) {
  std::error_code ec;
  // The path is made absolute so that the climb through its parents ends at "/" at the latest.
  // With only "/home/u" present, "/home/u/.local/share" is judged by "/home/u".
  std::filesystem::path there = std::filesystem::absolute(folder, ec);
  if (ec) return "フォルダ" + shownFolder(folder) + "を作成できません: " + platform::utf8ToCp932(ec.message());
  while (!std::filesystem::exists(there, ec) && there.has_relative_path()) there = there.parent_path();
  const char* why = nullptr;
  // The nearest existing entry may be a plain file, which blocks the folder.
  if (!std::filesystem::is_directory(there, ec))
    why = std::strerror(ENOTDIR);
  else if (::access(there.c_str(), W_OK | X_OK) != 0)
    why = std::strerror(errno);
  if (!why) return {};
  return "フォルダ" + shownFolder(folder) + "を作成できません: " + platform::utf8ToCp932(why);
}

std::string prepare(const Choice& choice) {
  std::error_code ec;
  if (isFolderOnDisk(choice.folder) && ::access(choice.folder.c_str(), W_OK | X_OK) != 0)
    return "フォルダ" + shownFolder(choice.folder) +
           "に書き込めません: " + platform::utf8ToCp932(std::strerror(errno));
  // In the root's own folder the shipped save is already the target.
  if (!choice.inUserData) return {};
  const std::string shipped = std::string(kRootFolder) + "/" + kSaveFile;
  const std::string target = choice.folder + "/" + kSaveFile;
  // An error while looking for the target also stops the copy, so a save that cannot be seen is
  // not replaced.
  if (std::filesystem::exists(target, ec) || ec || !std::filesystem::is_regular_file(shipped, ec)) return {};
  std::ifstream in(shipped, std::ios::binary);
  const std::string bytes(std::istreambuf_iterator<char>(in), {});
  if (!in && !in.eof()) return {};
  if (std::string why = makeFolder(choice.folder); !why.empty()) return why;
  if (std::string why = platform::replaceFile(target, bytes); !why.empty())
    return "ゲームの記録をコピーできません: " + platform::utf8ToCp932(why);
  return {};
}

}  // namespace savefolder
