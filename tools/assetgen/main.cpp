// assetgen RECIPES_DIR GAME_ROOT: draws the pictures, synthesises the sounds
// and prepares the font that the recipes describe, under the game root.
#include <cstdio>

#include "tools/assetgen/Recipes.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: assetgen RECIPES_DIR GAME_ROOT\n");
    return 2;
  }
  return assetgen::runAssetgen(argv[1], argv[2]);
}
