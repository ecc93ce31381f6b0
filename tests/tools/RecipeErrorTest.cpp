#include <gtest/gtest.h>

#include "RecipeFixture.h"

using namespace assetgen_test;

class RecipeErrorTest : public RecipeFixture {};

namespace {

int filesUnder(const std::filesystem::path& dir) {
  int n = 0;
  if (std::filesystem::exists(dir))
    for (auto& e : std::filesystem::recursive_directory_iterator(dir)) n += e.is_regular_file();
  return n;
}

}  // namespace

TEST_F(RecipeErrorTest, BadRecipesNameTheProblemAndWriteNothing) {
  struct Case {
    const char* recipe;
    const char* message;
  } cases[] = {
      {R"(picture{path = "../x.png", size = {1, 1}, draw = function() end})", "inside the game root"},
      {R"(picture{path = "/tmp/x.png", size = {1, 1}, draw = function() end})", "must be relative"},
      {R"(picture{path = "a//x.png", size = {1, 1}, draw = function() end})", "inside the game root"},
      {R"(picture{path = "x.bmp", size = {1, 1}, draw = function() end})", "wrong extension"},
      {R"(picture{path = "x.png", size = {1, 1}, draw = function() end}
          picture{path = "x.png", size = {1, 1}, draw = function() end})",
       "already made by bad.lua"},
      {R"(picture{path = "x.png", size = {0, 5}, draw = function() end})", "1..8192"},
      {R"(picture{path = "x.png", frame = {8192, 1}, grid = {1, 8192}, draw = function() end})", "in all"},
      {R"(picture{path = "x.png", size = {2, 2}})", "'draw' must be a function"},
      {R"(picture{path = "x.png", size = {2, 2}, draw = function(c) error("boom") end})", "boom"},
      {R"(picture{path = "x.png", size = {2, 2}, draw = function(c) c:clear("#12") end})", "bad colour"},
      {R"(picture{path = "x.png", size = {2, 2}, draw = function(c) c:circle{x = 1, y = 1, color = "#fff000"} end})",
       "'r' is missing"},
      {R"(picture{path = "x.png", size = {2, 2}, draw = function(c) c:polygon{points = {1, 2, 3}, color = "#ffffff"} end})",
       "three or more"},
      {R"(sound{path = "x.ogg", duration = 1, voices = {{wave = "buzz"}}})", "unknown wave \"buzz\""},
      {R"(sound{path = "x.ogg", duration = 1, melodies = {{tempo = 100, notes = "C4:1 H4:1"}}})",
       "bad note \"H4\""},
      {R"(sound{path = "x.ogg", duration = 1, melodies = {{tempo = 100, notes = "C4:x"}}})",
       "bad note length"},
      {R"(sound{path = "x.ogg"})", "'duration' is missing"},
      {R"(sound{path = "x.ogg", duration = 1, voices = {{start = -1}}})", "before 0 s"},
      {R"(picture{path = "x.png", size = {1e11, 1}, draw = function() end})", "out of range"},
      {R"(picture{path = "x.png", size = {1, 1}, draw = function(c) c:rect{x = 1/0, color = "#ffffff"} end})",
       "out of range"},
      {R"(font{path = "f.ttf", source = "missing.ttf", family = "X"})", "cannot read the font"},
      {R"(this is not lua)", "bad.lua"},
  };
  for (const Case& c : cases) {
    SetUp();
    recipe("bad.lua", c.recipe);
    std::string error = run();
    EXPECT_NE(error.find(c.message), std::string::npos) << c.recipe << "\n  gave: " << error;
    EXPECT_EQ(filesUnder(root()), 0) << c.recipe << " left a file behind";
    TearDown();
  }
}

TEST_F(RecipeErrorTest, CanvasCannotBeUsedAfterItsDrawFunction) {
  recipe("keep.lua", R"(
    local kept
    picture{path = "a.png", size = {2, 2}, draw = function(c) kept = c end}
    picture{path = "b.png", size = {2, 2}, draw = function(c) kept:rect{color = "#ffffff"} end}
  )");
  EXPECT_NE(run().find("only valid inside its draw function"), std::string::npos);
}

TEST_F(RecipeErrorTest, LibrariesAreRequiredNotRun) {
  // A file starting with '_' runs only through require, which finds it next to the recipes.
  recipe("_lib.lua", R"(if ... ~= "_lib" then error("ran as a recipe") end
                        return {color = "#abcdef"})");
  recipe("use.lua", R"(
    local lib = require "_lib"
    picture{path = "used.png", size = {1, 1}, draw = function(c) c:clear(lib.color) end}
  )");
  EXPECT_EQ(run(), "");
  EXPECT_TRUE(std::filesystem::exists(out("used.png")));
}

TEST_F(RecipeErrorTest, FarOffShapesAndOverlongNotesAreHarmless) {
  // Shapes far outside the frame and notes far longer than the file draw and
  // play nothing there, quickly.
  recipe("far.lua", R"(
    picture{path = "far.png", size = {4, 4}, draw = function(c)
      c:circle{x = 1e9, y = -1e9, r = 5, color = "#ffffff"}
      c:line{x0 = -1e9, y0 = 2, x1 = 1e9, y1 = 2, width = 1, color = "#ff0000"}
      c:noise{scale = 1e9, octaves = 99, seed = -5, colors = {"#000000"}}
    end}
    sound{path = "far.ogg", duration = 0.1, loop = true, voices = {{length = 1e9, start = 1e5}},
          melodies = {{tempo = 1e-6, notes = "A4:1e9 B4:1"}}}
  )");
  ASSERT_EQ(run(), "");
  EXPECT_TRUE(std::filesystem::exists(out("far.png")));
  EXPECT_TRUE(std::filesystem::exists(out("far.ogg")));
}
