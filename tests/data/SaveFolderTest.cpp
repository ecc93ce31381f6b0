// Where a game root's saves go: its own folder when it can be written, the
// user's data folder by the XDG rules when not.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>

#include "data/SaveFolder.h"
#include "support/GameRoot.h"

namespace {

using savefolder::Environment;

std::string savedBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(SaveFolder, TheUserDataFolderFollowsTheXdgRules) {
  const struct {
    const char *xdg, *home, *want;
  } cases[] = {
      {"/data/me", "/home/me", "/data/me"},
      {"", "/home/me", "/home/me/.local/share"},
      // A relative path in the variable is ignored, as the rules say.
      {"share", "/home/me", "/home/me/.local/share"},
      {"", "", ""},
      {"", "relative", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(savefolder::userDataHome({c.xdg, c.home, nullptr}), c.want) << c.xdg;
}

TEST(SaveFolder, AFolderNameIsSafeStableAndOneForEachRoot) {
  // Pinned: a new hash would leave every player's saves behind.
  EXPECT_EQ(savefolder::userFolderName("/usr/share/lakesong/demo"), "demo-a0c629dd7cebcb13");
  const std::regex safe("[A-Za-z0-9_-][A-Za-z0-9._-]{0,39}-[0-9a-f]{16}");
  const struct {
    const char *root, *name;
  } cases[] = {
      {"/opt/games/lake song", "lake_song"},
      {"/home/me/\xE3\x81\xBF\xE3\x81\x9A\xE3\x81\x86\xE3\x81\xBF (2)", "_2_"},
      {"/srv/..hidden", "hidden"},
      {"/", "game"},
      {"/x/...", "game"},
      {"/x/a\\b:c", "a_b_c"},
      {"/x/0123456789012345678901234567890123456789tail", "0123456789012345678901234567890123456789"},
  };
  std::set<std::string> seen;
  for (const auto& c : cases) {
    const std::string name = savefolder::userFolderName(c.root);
    EXPECT_TRUE(std::regex_match(name, safe)) << name;
    EXPECT_EQ(name.substr(0, name.size() - 17), c.name) << c.root;
    seen.insert(name);
  }
  EXPECT_EQ(seen.size(), std::size(cases));
  // Two roots of one name keep apart.
  EXPECT_NE(savefolder::userFolderName("/a/demo"), savefolder::userFolderName("/b/demo"));
}

class SaveFolderChoiceTest : public ::testing::Test {
 protected:
  // The working folder is the root; `writable` names what can be written.
  Environment env(std::set<std::string> writable, std::string xdg = "/xdg") {
    return Environment{xdg, "/home/me", [writable](const std::string& f) { return writable.count(f) > 0; }};
  }
  std::string userFolder() const { return "/xdg/lakesong/" + savefolder::userFolderName("/games/lake"); }

  ScratchGameRoot root;  // with an empty "SaveData/"
};

TEST_F(SaveFolderChoiceTest, AWritableRootOrSaveFolderKeepsTheSavesInTheRoot) {
  const struct {
    bool saveFolderThere;
    std::set<std::string> writable;
    bool inUserData;
  } cases[] = {
      {true, {".", "SaveData"}, false},
      {false, {"."}, false},  // made at the first save
      {true, {"SaveData"}, false},
      {true, {}, true},
      {false, {}, true},
      {true, {"."}, true},  // a save folder kept read-only on purpose
  };
  for (const auto& c : cases) {
    std::filesystem::remove_all("SaveData");
    if (c.saveFolderThere) std::filesystem::create_directory("SaveData");
    const savefolder::Choice choice = savefolder::choose("/games/lake", env(c.writable));
    EXPECT_EQ(choice.inUserData, c.inUserData) << c.saveFolderThere << " " << c.writable.size();
    EXPECT_EQ(choice.folder, c.inUserData ? userFolder() : "SaveData");
  }
  // Without any user data folder the root's is all there is.
  EXPECT_EQ(
      savefolder::choose("/games/lake", Environment{"", "", [](const std::string&) { return false; }}).folder,
      "SaveData");
}

TEST_F(SaveFolderChoiceTest, RecordsARootShipsAreCopiedIntoANewUserFolderOnly) {
  const std::filesystem::path user = root.root() / "xdg/lakesong/lake-0000000000000000";
  const savefolder::Choice choice{user.string(), true};
  // Nothing shipped: nothing made.
  EXPECT_EQ(savefolder::seedFromRoot(choice), "");
  EXPECT_FALSE(std::filesystem::exists(user));

  std::ofstream("SaveData/SaveData", std::ios::binary) << "shipped records";
  EXPECT_EQ(savefolder::seedFromRoot(choice), "");
  EXPECT_EQ(savedBytes(user / "SaveData"), "shipped records");
  // Once the player has a save of her own it is never replaced.
  std::ofstream(user / "SaveData", std::ios::binary | std::ios::trunc) << "her records";
  EXPECT_EQ(savefolder::seedFromRoot(choice), "");
  EXPECT_EQ(savedBytes(user / "SaveData"), "her records");
  // The root's own folder is never copied onto itself.
  EXPECT_EQ(savefolder::seedFromRoot({"SaveData", false}), "");
  EXPECT_EQ(savedBytes("SaveData/SaveData"), "shipped records");
}

}  // namespace
