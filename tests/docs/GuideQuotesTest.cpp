// The guide's pages (docs/*.md) quote the example game's files
// (docs/example/), which the end-to-end run e2e_guide_game builds and
// plays. A quoted block follows a line naming its file,
// `<!-- docs/example/PATH -->`, and must be that file as it stands, so the
// guide never shows code that is not the one that plays.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/BuildPaths.h"

namespace {

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(GuideQuotes, EveryQuotedFileIsTheExampleFileAsItStands) {
  const std::string marker = "<!-- docs/example/";
  int quotes = 0;
  for (const auto& entry : std::filesystem::directory_iterator(LAKESONG_SOURCE_DIR + "/docs")) {
    if (entry.path().extension() != ".md") continue;
    std::ifstream guide(entry.path());
    ASSERT_TRUE(guide) << "cannot read " << entry.path();
    std::string line;
    while (std::getline(guide, line)) {
      if (line.rfind(marker, 0) != 0) continue;
      const std::string path = line.substr(5, line.find(" -->") - 5);
      SCOPED_TRACE(entry.path().filename().string() + ": " + path);
      ++quotes;
      std::getline(guide, line);
      ASSERT_EQ(line.rfind("```", 0), 0u) << "no code block after the marker";
      std::string block;
      while (std::getline(guide, line) && line != "```") block += line + "\n";
      const std::string file = readFile(LAKESONG_SOURCE_DIR + "/" + path);
      EXPECT_FALSE(file.empty()) << "no such file";
      EXPECT_EQ(block, file) << "the quote differs from the file";
    }
  }
  EXPECT_GT(quotes, 0) << "the guide quotes no file";
}

}  // namespace
