#include <gtest/gtest.h>

#include <lua.hpp>

#include "AssetReaders.h"
#include "RecipeFixture.h"
#include "support/BuildPaths.h"

using namespace assetgen_test;

namespace {

struct PictureRecord {
  std::string directory, file;
  int total = 0, xSplit = 0, ySplit = 0, xSize = 0, ySize = 0, frames = 0;
};

// The demo's image table (its Lua source), every record of the folders given.
std::vector<PictureRecord> imageRecords(const std::vector<std::string>& folders, std::string& error) {
  std::vector<PictureRecord> out;
  lua_State* L = luaL_newstate();
  luaL_openlibs(L);
  if (luaL_dofile(L, (LAKESONG_SOURCE_DIR + "/demo/tables/ImageData.lua").c_str()) != 0) {
    error = lua_tostring(L, -1);
    lua_close(L);
    return out;
  }
  auto field = [&](const char* name) {
    lua_getfield(L, -1, name);
    int v = static_cast<int>(lua_tointeger(L, -1));
    lua_pop(L, 1);
    return v;
  };
  for (const std::string& folder : folders) {
    lua_getfield(L, -1, folder.c_str());
    if (lua_istable(L, -1)) {
      lua_pushnil(L);
      while (lua_next(L, -2) != 0) {
        PictureRecord r;
        r.directory = folder;
        r.file = lua_tostring(L, -2);
        r.total = field("totalNum"), r.xSplit = field("xSplit"), r.ySplit = field("ySplit");
        r.xSize = field("xSize"), r.ySize = field("ySize");
        lua_getfield(L, -1, "frames");
        r.frames = static_cast<int>(lua_objlen(L, -1));
        lua_pop(L, 2);
        out.push_back(r);
      }
    }
    lua_pop(L, 1);
  }
  lua_close(L);
  return out;
}

}  // namespace

class DemoAssetsTest : public RecipeFixture {};

// The demo game's own recipes build, and the files the game asks for are there in the shape it expects.
TEST_F(DemoAssetsTest, DemoRecipesMakeTheGameRootFiles) {
  assetgen::RecipeBook book;
  std::string error;
  ASSERT_TRUE(book.load(LAKESONG_SOURCE_DIR + "/demo/assets", error)) << error;
  ASSERT_TRUE(book.generate(root().string(), error)) << error;
  for (const char* path : {"font/uzura.ttf", "sound/oboe.ogg", "sound/nobgm.ogg", "sound/se/ui_enter.ogg",
                           "sound/se/container_select.ogg", "sound/se/game_start.ogg", "image/chara/duzi.png",
                           "image/map/ground.png", "image/map/lake_bg.jpg", "image/UI/skip.png"})
    EXPECT_TRUE(std::filesystem::is_regular_file(root() / path)) << path;

  Image img;
  ASSERT_TRUE(readPng(out("image/chara/duzi.png"), img));
  EXPECT_EQ(img.width, 8 * 64);
  EXPECT_EQ(img.height % 96, 0);
  ASSERT_TRUE(readJpeg(out("image/map/lake_bg.jpg"), img));
  EXPECT_GT(img.width, 1280);
  EXPECT_GE(img.height, 720);

  Audio music, quiet;
  ASSERT_TRUE(readOgg(out("sound/oboe.ogg"), music));
  double seconds = static_cast<double>(music.total) / music.rate;
  EXPECT_GE(seconds, 8);
  EXPECT_LE(seconds, 15);
  EXPECT_GT(peak(music, 0, 0.5), 0.05);  // loops: already sounding at the start
  EXPECT_LT(peak(music, 0, seconds), 1.0);
  ASSERT_TRUE(readOgg(out("sound/nobgm.ogg"), quiet));
  EXPECT_LT(peak(quiet, 0, 10), 1e-4);

  // Every picture record of the menus has its file, cut into the frames the
  // record says. (Names are compared as recipes spell them; these are ASCII.)
  auto records = imageRecords(
      {"image/UI/menu/", "image/UI/map/", "image/UI/shop/", "image/UI/ss/skill/", "image/I/icon/"}, error);
  ASSERT_TRUE(error.empty()) << error;
  EXPECT_GT(records.size(), 60u);
  for (const PictureRecord& r : records) {
    std::string path = out(r.directory + r.file);
    bool png = r.file.size() > 4 && r.file.compare(r.file.size() - 4, 4, ".png") == 0;
    ASSERT_TRUE(png ? readPng(path, img) : readJpeg(path, img)) << path;
    EXPECT_EQ(img.width, r.xSize * r.xSplit) << path;
    EXPECT_EQ(img.height, r.ySize * r.ySplit) << path;
    EXPECT_EQ(r.frames, r.total) << path;
    EXPECT_LE(r.total, r.xSplit * r.ySplit) << path;
  }

  // The game root's own files stay small (the desktop icons are installed
  // elsewhere, not played).
  uintmax_t bytes = 0;
  for (auto& e : std::filesystem::recursive_directory_iterator(root()))
    if (e.is_regular_file() && std::filesystem::relative(e.path(), root()).begin()->string() != "desktop")
      bytes += e.file_size();
  EXPECT_LT(bytes, 8u << 20);
}
