// A scratch recipe folder and game root per test.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tools/assetgen/Recipes.h"

namespace assetgen_test {

class RecipeFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    static int counter = 0;
    // A test may set up again for each case of a table: drop the last folder.
    if (!base_.empty()) std::filesystem::remove_all(base_);
    base_ = std::filesystem::temp_directory_path() /
            ("assetgen_test_" + std::to_string(getpid()) + "_" + std::to_string(counter++));
    std::filesystem::remove_all(base_);
    std::filesystem::create_directories(base_ / "recipes");
  }
  void TearDown() override { std::filesystem::remove_all(base_); }

  void recipe(const std::string& name, const std::string& text) {
    std::ofstream(base_ / "recipes" / name) << text;
  }
  // Loads and generates; returns the error text, empty on success.
  std::string run() {
    assetgen::RecipeBook book;
    std::string error;
    if (!book.load((base_ / "recipes").string(), error)) return error;
    if (!book.generate(root().string(), error)) return error;
    return {};
  }
  std::filesystem::path root() const { return base_ / "root"; }
  std::string out(const std::string& rel) const { return (root() / rel).string(); }

  std::filesystem::path base_;
};

}  // namespace assetgen_test
