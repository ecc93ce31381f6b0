#include "data/GameRoot.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "data/Scrambler.h"
#include "data/archive/ArchiveFiles.h"
#include "data/records/GameDataFiles.h"
#include "platform/FileReplace.h"

namespace gameroot {

namespace fs = std::filesystem;

namespace {
fs::path markPath(const std::string& root) { return fs::path(root.empty() ? "." : root) / kUnbuiltMark; }
}  // namespace

bool holdsGame(const std::string& root) {
  std::error_code ec;
  return fs::is_directory(fs::path(root.empty() ? "." : root) / "GameData", ec);
}

std::optional<std::string> failedBuild(const std::string& root) {
  std::error_code ec;
  const fs::path mark = markPath(root);
  if (!fs::exists(mark, ec)) return std::nullopt;
  std::ifstream in(mark, std::ios::binary);
  std::string reason((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // One line, however the mark was written.
  if (const auto end = reason.find_first_of("\r\n"); end != std::string::npos) reason.erase(end);
  return reason;
}

std::string markUnbuilt(const std::string& root, const std::string& reason) {
  return platform::replaceFile(markPath(root).string(), reason + "\n");
}

std::string removeUnbuiltMark(const std::string& root) {
  std::error_code ec;
  fs::remove(markPath(root), ec);
  return ec ? markPath(root).string() + ": " + ec.message() : std::string();
}

std::string gameTitle(const std::string& root, std::string& error) {
  const fs::path file = fs::path(root.empty() ? "." : root) / "GameData" / scrambleResourceName(kGameInfoLogicalName);
  std::error_code ec;
  if (!fs::exists(file, ec)) return {};
  GameInfo info;
  try {
    readArchiveFile(file.string(), info);
  } catch (const std::exception& e) {
    // The stored name means nothing to the author: the logical one instead.
    std::string why = e.what();
    if (why.starts_with(file.string())) why = "GameData/" + std::string(kGameInfoLogicalName) + why.substr(file.string().size());
    error = why;
    return {};
  }
  return info.title;
}

}  // namespace gameroot
