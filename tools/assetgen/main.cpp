// assetgen RECIPES_DIR GAME_ROOT: draws the pictures, synthesises the sounds
// and prepares the font that the recipes describe, under the game root.
#include <cstdio>
#include <string>
#include <vector>

#include "core/CommandLine.h"
#include "tools/assetgen/Recipes.h"

namespace {

const char* const kUsage =
    "Usage: assetgen RECIPES_DIR GAME_ROOT\n"
    "       assetgen --help | --version\n"
    "Runs every recipe (*.lua) in RECIPES_DIR: draws its pictures, synthesises\n"
    "its sounds and prepares its font, written into GAME_ROOT under the paths\n"
    "the recipes give (see the kit's assets/README.md).\n"
    "Exit status: 0 done, 1 a recipe failed, 2 a bad command line.\n";

int run(const std::vector<std::string>& args) {
  std::string why;
  switch (cli::standardOption(args, why)) {
    case cli::StandardOption::Help:
      std::fputs(kUsage, stdout);
      return 0;
    case cli::StandardOption::Version:
      std::printf("%s\n", cli::versionLine("assetgen").c_str());
      return 0;
    case cli::StandardOption::None:
      break;
  }
  if (!why.empty() || args.size() != 2) {
    if (!why.empty()) std::fprintf(stderr, "assetgen: %s\n", why.c_str());
    std::fputs(kUsage, stderr);
    return 2;
  }
  return assetgen::runAssetgen(args[0], args[1]);
}

}  // namespace

int main(int argc, char** argv) {
  return cli::finishOutput("assetgen", run(std::vector<std::string>(argv + 1, argv + argc)));
}
