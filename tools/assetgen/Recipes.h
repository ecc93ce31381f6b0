// Loads the asset recipes (Lua 5.1 files) and writes the pictures, sounds and
// font they describe under a game root. See demo/assets/README.md for the
// recipe format.
#pragma once

#include <memory>
#include <string>
#include <vector>

struct lua_State;

namespace assetgen {

class FontShelf;

class RecipeBook {
 public:
  RecipeBook();
  ~RecipeBook();
  RecipeBook(const RecipeBook&) = delete;
  RecipeBook& operator=(const RecipeBook&) = delete;

  // Runs every *.lua file of `dir` in name order; files whose name starts
  // with '_' are libraries, loaded only through require. Returns false with
  // `error` set on the first failure.
  bool load(const std::string& dir, std::string& error);

  // The paths the loaded recipes write, relative to the game root.
  std::vector<std::string> outputs() const;

  // Writes every file under `root`. Stops at the first failure.
  bool generate(const std::string& root, std::string& error);

  struct Entry;

 private:
  lua_State* L_;
  std::string dir_;
  std::unique_ptr<FontShelf> fonts_;
  std::vector<std::unique_ptr<Entry>> entries_;
};

// The whole tool: load `recipesDir`, write into `root`. Returns an exit code
// and prints failures to standard error.
int runAssetgen(const std::string& recipesDir, const std::string& root);

}  // namespace assetgen
