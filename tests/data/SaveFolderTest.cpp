// Where a game root's saves go: its own folder when it can be written and
// is not marked installed, the user's data folder by the XDG rules when
// not, and there for good once they went there.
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
  Environment env(std::set<std::string> writable) {
    return Environment{xdg().string(), "/home/me",
                       [writable](const std::string& f) { return writable.count(f) > 0; }};
  }
  std::filesystem::path xdg() const { return root.root() / "xdg"; }
  std::filesystem::path userFolder() const {
    return xdg() / "lakesong" / savefolder::userFolderName("/games/lake");
  }

  ScratchGameRoot root;  // with an empty "SaveData/"
};

TEST_F(SaveFolderChoiceTest, TheRootDecidesUnlessItIsMarkedOrItsSavesMovedOut) {
  const struct {
    bool saveFolderThere, marked, userSaveThere;
    std::set<std::string> writable;
    bool inUserData;
  } cases[] = {
      {true, false, false, {".", "SaveData"}, false},
      {false, false, false, {"."}, false},  // made at the first save
      {true, false, false, {"SaveData"}, false},
      {true, false, false, {}, true},
      {false, false, false, {}, true},
      // A save folder that cannot be written in a root that can: still the
      // root's (its records are not kept), never a copy elsewhere.
      {true, false, false, {"."}, false},
      // The install's mark wins over what could be written.
      {true, true, false, {".", "SaveData"}, true},
      {false, true, false, {"."}, true},
      // Saves that moved out of the root stay out.
      {true, false, true, {".", "SaveData"}, true},
  };
  for (const auto& c : cases) {
    std::filesystem::remove_all("SaveData");
    std::filesystem::remove(savefolder::kInstalledMarker);
    std::filesystem::remove_all(xdg());
    if (c.saveFolderThere) std::filesystem::create_directory("SaveData");
    if (c.marked) std::ofstream(savefolder::kInstalledMarker) << "installed";
    if (c.userSaveThere) {
      std::filesystem::create_directories(userFolder());
      std::ofstream(userFolder() / "SaveData") << "her records";
    }
    const savefolder::Choice choice = savefolder::choose("/games/lake", env(c.writable));
    const std::string shown = testing::PrintToString(c.writable) + (c.marked ? " marked" : "") +
                              (c.userSaveThere ? " moved" : "") + (c.saveFolderThere ? " folder" : "");
    EXPECT_EQ(choice.inUserData, c.inUserData) << shown;
    EXPECT_EQ(choice.folder, c.inUserData ? userFolder().string() : "SaveData") << shown;
    EXPECT_NE(choice.why, "") << shown;
    EXPECT_EQ(choice.cannotKeep, "") << shown;
  }
  // Without any user data folder a root that must not be written keeps
  // nothing, and says so.
  std::filesystem::remove(savefolder::kInstalledMarker);
  for (bool marked : {false, true}) {
    if (marked) std::ofstream(savefolder::kInstalledMarker) << "installed";
    const savefolder::Choice none = savefolder::choose(
        "/games/lake", Environment{"", "", [marked](const std::string&) { return marked; }});
    EXPECT_EQ(none.folder, "SaveData");
    EXPECT_NE(none.cannotKeep.find("HOME"), std::string::npos) << marked;
  }
}

TEST_F(SaveFolderChoiceTest, RecordsARootShipsAreCopiedIntoANewUserFolderOnly) {
  const std::filesystem::path user = root.root() / "xdg/lakesong/lake-0000000000000000";
  const savefolder::Choice choice{user.string(), true, "", ""};
  // Nothing shipped: nothing made.
  EXPECT_EQ(savefolder::prepare(choice), "");
  EXPECT_FALSE(std::filesystem::exists(user));

  std::ofstream("SaveData/SaveData", std::ios::binary) << "shipped records";
  EXPECT_EQ(savefolder::prepare(choice), "");
  EXPECT_EQ(savedBytes(user / "SaveData"), "shipped records");
  // Once the player has a save of her own it is never replaced.
  std::ofstream(user / "SaveData", std::ios::binary | std::ios::trunc) << "her records";
  EXPECT_EQ(savefolder::prepare(choice), "");
  EXPECT_EQ(savedBytes(user / "SaveData"), "her records");
  // The root's own folder is never copied onto itself.
  EXPECT_EQ(savefolder::prepare({"SaveData", false, "", ""}), "");
  EXPECT_EQ(savedBytes("SaveData/SaveData"), "shipped records");
}

// The reason names the folder and the system's own cause: here a file
// stands where the user's data folder should be.
TEST_F(SaveFolderChoiceTest, AUserFolderThatCannotBeMadeIsNamedWithItsCause) {
  std::ofstream("SaveData/SaveData", std::ios::binary) << "shipped records";
  std::ofstream(root.root() / "home") << "not a folder";
  const std::string user = (root.root() / "home/.local/share/lakesong/lake-0000000000000000").string();
  const std::string why = savefolder::prepare({user, true, "", ""});
  EXPECT_NE(why.find(user + "を作成できません: Not a directory"), std::string::npos) << why;
}
}  // namespace
