#include <gtest/gtest.h>

#include "AssetReaders.h"
#include "RecipeFixture.h"

using namespace assetgen_test;

class DemoAssetsTest : public RecipeFixture {};

// The demo game's own recipes build, and the files the game asks for are there in the shape it expects.
TEST_F(DemoAssetsTest, DemoRecipesMakeTheGameRootFiles) {
  assetgen::RecipeBook book;
  std::string error;
  ASSERT_TRUE(book.load(LAKESONG_SOURCE_DIR "/demo/assets", error)) << error;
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

  uintmax_t bytes = 0;
  for (auto& e : std::filesystem::recursive_directory_iterator(root()))
    if (e.is_regular_file()) bytes += e.file_size();
  EXPECT_LT(bytes, 8u << 20);
}
