#include "support/Records.h"

#include "data/Scrambler.h"
#include "data/SolidDataFacade.h"
#include "data/SolidDataTables.h"
#include "data/archive/Archive32.h"

namespace {
SolidDataFacade::Tables& tables() { return SolidDataFacade::getInstance()->tables(); }
}  // namespace

ImageData& addPicture(const std::string& dir, const std::string& file, int frames, int w, int h) {
  ImageData& d = tables().imageData[dir][file];
  d.directory = dir;
  d.fileName = file;
  d.totalNum = frames;
  d.xSplit = frames;
  d.ySplit = 1;
  d.xSize = w;
  d.ySize = h;
  d.frames.assign(static_cast<std::size_t>(frames), HandleAndDrawFrame{});
  return d;
}

SEData& addSE(const std::string& key, const std::string& file, const std::string& dir) {
  SEData& record = tables().seData[key];
  record = SEData{};
  record.directory = dir;
  record.fileName = file;
  record.secondName = key;
  return record;
}

BGMData& addBGM(const std::string& key, const std::string& file) {
  BGMData& record = tables().bgmData[key];
  record = BGMData{};
  record.directory = "sound/bgm/";
  record.fileName = file;
  return record;
}

MapData& addMap(const std::string& name, const std::string& bgmName) {
  MapData record;
  record.name = name;
  record.bgmName = bgmName;
  SolidDataFacade::getInstance()->addMapData(name, record);
  return *SolidDataFacade::getInstance()->getMapData(name);
}

FontData& addFont(const std::string& key, int spacex, int spacey, int fontSize) {
  FontData& f = tables().fontData[key];
  f = FontData{};
  f.name = key;
  f.faceName = "face";
  f.spacex = spacex;
  f.spacey = spacey;
  f.fontSize = fontSize;
  return f;
}

ImageTextData& addTextSheet(const std::string& dir, const std::string& name, const std::vector<std::string>& rows,
                            int totalNum, int w, int h) {
  ImageTextData& d = tables().imageTextData[dir][name];
  d = ImageTextData{};
  d.directory = dir;
  d.fileName = name;
  d.totalNum = totalNum;
  d.xSplit = totalNum;
  d.ySplit = 1;
  d.xSize = w;
  d.ySize = h;
  d.rows = rows;
  return d;
}

void addGaugeRecords() {
  const std::string dir = "image/UI/gauge/";
  const std::pair<const char*, int> pictures[] = {{"base.png", 20},  {"cc0.png", 30},    {"cc1.png", 30},
                                                  {"cc2.png", 30},   {"hpback.jpg", 10}, {"tsback.png", 10}};
  for (const auto& [file, layer] : pictures) addPicture(dir, file).drawLayer = layer;
  addPicture(dir, "faces.png", 4, 64, 64);
  addTextSheet(dir, "font_hp.png", {"0123456789/"}, 11, 12, 16);
  addTextSheet(dir, "font_ts.png", {"0123456789%"}, 11, 10, 14);
  addTextSheet(dir, "font_level.png", {"0123456789Lv"}, 12, 12, 16);
  addFont("MAP_NAME", 20, 24, 20);
  addSE("life_quarter", "life_quarter.ogg");
}

SkillData& addSkill(const std::string& name, int number, const std::string& kind, int maxLevel) {
  SkillData& r = tables().skillData[name];
  r.name = name;
  r.secondName = name + "!";
  r.text2 = name + ".png";
  r.iconName = name + "_ss.png";
  r.text3 = name + " explained";
  r.number = number;
  r.kindName = kind;
  r.maxLevel = maxLevel;
  return r;
}

void setConstant(const std::string& name, double value) { SolidDataFacade::getInstance()->setConstant(name, value); }

void writeGameDataFiles() {
  SolidDataFacade::Tables& t = tables();
  auto stored = [](const std::string& name) { return "GameData/" + scrambleResourceName(name); };
  forEachTable([&]<class T>(const char* name) { writeArchiveFile(stored(name), T{}); });
  writeArchiveFile(stored("ImageData"), t.imageData);
  writeArchiveFile(stored("ConstData"), t.constData);
  writeArchiveFile(stored("BGMData"), t.bgmData);
  writeArchiveFile(stored("SEData"), t.seData);
  FullMapLayout summary(false);
  writeArchiveFile(stored(kMapIndexLogicalName), t.allMapData);
}
