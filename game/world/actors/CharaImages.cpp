#include "game/world/actors/CharaImages.h"

#include <string>

#include "game/world/actors/CharaObject.h"
#include "core/ScriptBudget.h"
#include "core/ScriptReport.h"
#include "game/world/actors/Enemy.h"
#include "game/world/actors/Player.h"
#include "data/SolidDataFacade.h"
#include "data/SolidDataTables.h"
#include "services/graphics/Image.h"
#include "platform/Log.h"

namespace {

// A motion image of a character: in the world, mirrored with its owner.
std::shared_ptr<Image> charaImage(ImageData& record, const std::shared_ptr<Mover>& chara) {
  return makeImage(record, false, true, chara, 1.0);
}

}  // namespace

void setupCharaImages(const std::shared_ptr<Mover>& chara) {
  if (!chara) return;
  auto dir = SolidDataFacade::getInstance()->tables().imageData.find(chara->images().dirName());
  if (dir != SolidDataFacade::getInstance()->tables().imageData.end()) {
    for (auto& [file, record] : dir->second) chara->images().putMotionImage(file, charaImage(record, chara));
    chara->images().changeMotion("stand.png", "stand.png", "stand.png");
  } else if (const auto* named = dynamic_cast<const Chara*>(chara.get())) {
    // Said here, once for the character, rather than at each motion it
    // then cannot show.
    reportMistake("キャラ「" + named->getName() + "」の画像ディレクトリ「" + chara->images().dirName() +
                  "」は未登録です。");
  }
  chara->images().attachStarsImage(chara);
}

void setupPlayerImages(const std::shared_ptr<Player>& player) {
  if (!player) return;
  for (const auto& [key, motion] : SolidDataFacade::getInstance()->tables().playerImage) {
    if (ImageData* r = SolidDataFacade::getInstance()->getImageData(true, motion.imageDirName, key))
      player->images().putMotionImage(key, std::make_shared<Image>(*r, false, true, player, 1.0));
    const std::string hand = key.substr(0, key.find('.')) + "H.png";
    if (ImageData* r = SolidDataFacade::getInstance()->getImageData(true, motion.imageDirName, hand))
      player->handImages[key] = std::make_shared<Image>(*r, false, true, player, 1.0);
  }
}

void addCharaImage(const std::string& key, const std::string& file,
                                    const std::shared_ptr<Mover>& chara) {
  if (!chara) return;
  const std::string& dirName = chara->images().dirName();
  auto dir = SolidDataFacade::getInstance()->tables().imageData.find(dirName);
  if (dir == SolidDataFacade::getInstance()->tables().imageData.end()) {
    logLine("「" + dirName + "」という画像ディレクトリは未登録です。image.csvやmixed_image.csvを確認してください。");
    return;
  }
  auto found = dir->second.find(file);
  ImageData* record = found != dir->second.end() ? &found->second : nullptr;
  if (!record) {
    logLine("「" + dirName + file + "」という画像はありません。");
    return;
  }
  chara->images().putMotionImage(key, charaImage(*record, chara));
}

namespace {

// Building a temporary character's images loads their records; the
// character itself is not kept.
template <class Temporary>
void preloadThrough(const std::string& charaName) {
  const CharaData* record = SolidDataFacade::getInstance()->getCharaData(charaName);
  if (!record) {
    logLine("「" + charaName + "」というキャラは存在しません．");
    return;
  }
  // A script asking for it pays for the character made and each of its
  // pictures, before the work.
  const auto& pictures = SolidDataFacade::getInstance()->tables().imageData;
  const auto dir = pictures.find(record->imageDirName);
  spendScriptBudget(kHostUnitsPerCharaPreload +
                    kHostUnitsPerPicture * static_cast<long>(dir != pictures.end() ? dir->second.size() : 0));
  setupCharaImages(std::make_shared<Temporary>(*record));
}

}  // namespace

void preloadEnemyImages(const std::string& charaName) { preloadThrough<Enemy>(charaName); }

void preloadCharaObjectImages(const std::string& charaName) {
  preloadThrough<CharaObject>(charaName);
}

