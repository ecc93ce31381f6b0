// Records entered in the data facade's tables, for tests that build a small
// game of their own. Each answers the record in its table, so that a test
// sets whatever else it needs on it.
#pragma once

#include <string>
#include <vector>

#include "data/records/ImageRecords.h"
#include "data/records/MapRecords.h"
#include "data/records/SkillRecords.h"
#include "data/records/SoundFontRecords.h"

// A sheet of `frames` pictures of w x h in one row, each shown for one
// step. The record loading the game installs makes its pictures.
ImageData& addPicture(const std::string& dir, const std::string& file, int frames = 1, int w = 64,
                      int h = 32);
// The sound effect "dir + file" under `key`, which is also its second name.
SEData& addSE(const std::string& key, const std::string& file, const std::string& dir = "sound/se/");
// The music "sound/bgm/" + file under `key`.
BGMData& addBGM(const std::string& key, const std::string& file);
// A map of the index, with the music it names.
MapData& addMap(const std::string& name, const std::string& bgmName = "");
// A font of face "face" (the platform's default face stands in).
FontData& addFont(const std::string& key, int spacex, int spacey, int fontSize);
// An image-text sheet of `totalNum` glyph pictures of w x h in one row;
// `rows` name the glyphs in order.
ImageTextData& addTextSheet(const std::string& dir, const std::string& name, const std::vector<std::string>& rows,
                            int totalNum, int w, int h);
// A skill of kind "ATK", "BUF" or "EX", shown as name + "!", with the icon
// name + ".png", the screenshot name + "_ss.png" and the explanation
// name + " explained".
SkillData& addSkill(const std::string& name, int number, const std::string& kind, int maxLevel);
void setConstant(const std::string& name, double value);
// The field HUD's pictures (layers 10 to 30), its four faces, its three
// glyph sheets, the "MAP_NAME" font and "life_quarter", so that making the
// HUD reports nothing missing.
void addGaugeRecords();

// The facade's pictures, constants, music and sound effects and its map
// index as the game folder's data files under "GameData/" (every other table
// empty), so that the game's own loader reads them back.
void writeGameDataFiles();
