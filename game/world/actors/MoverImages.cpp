#include "game/world/actors/MoverImages.h"

#include <algorithm>

#include "game/world/actors/CharaImages.h"
#include "game/world/actors/Mover.h"
#include "core/ScriptReport.h"
#include "data/SolidDataFacade.h"
#include "services/graphics/Image.h"
#include "platform/Log.h"

void MoverImages::install(const std::shared_ptr<Image>& image) {
  previous_ = current_;
  current_ = image;
  ++cache_.shown;
  cache_.shownFromTable = 0;
  cache_.shownPicture = image ? MotionName(image->getName()) : MotionName();
}

void MoverImages::forgetCurrent() {
  current_.reset();
  ++cache_.shown;
  cache_.shownFromTable = 0;
  cache_.shownPicture = MotionName();
}

void MoverImages::putMotionImage(const std::string& name, const std::shared_ptr<Image>& image) {
  std::shared_ptr<Image>& slot = motionImages_[name];
  if (image)
    for (const auto& [key, held] : motionImages_)
      if (held == image && &held != &slot) cache_.tableAliases = true;
  slot = image;
  ++cache_.table;
}

void MoverImages::changeMotion(const std::string& name1, const std::string& name2, const std::string& name3) {
  changeMotion(MotionName(name1), MotionName(name2), MotionName(name3));
}

void MoverImages::changeMotion(MotionName name1, MotionName name2, MotionName name3) {
  if (motionFixed_) return;
  MotionCache& cache = cache_;
  if (cache.requestTable == cache.table && cache.requestShown == cache.shown && cache.request[0] == name1 &&
      cache.request[1] == name2 && cache.request[2] == name3)
    return;
  const std::uint32_t table = cache.table;
  std::shared_ptr<Image> chosen;
  MotionName key;
  for (MotionName name : {name1, name2, name3}) {
    if ((chosen = findMotionImage(name.str()))) {
      key = name;
      break;
    }
  }
  if (!chosen) chosen = findMotionImage((key = motionName<"stand.png">()).str());
  if (!chosen) {
    // A body without any picture had its line when its pictures were set
    // up; one line for each picture folder and pair of names asked for.
    if (!motionImages_.empty())
      reportMistake(imageDirName_ + "の" + name1.str() + "も" + name2.str() + "も存在しません。");
    return;
  }
  std::shared_ptr<Image> shown = current_.lock();
  // The image already shown keeps running: no restart.
  if (!shown || shown->getName() != chosen->getName()) {
    owner_.hide();
    owner_.setImage(chosen);
    cache.shownFromTable = table;
    cache.shownKey = key;
    const std::uint32_t set = cache.shown;
    owner_.show();
    // Showing it changed the shown image again: answer the next request anew.
    if (cache.shown != set) return;
  }
  // Remembered only while the image shown is held by the table, so that it
  // cannot be let go of without a change of version.
  if (!shownFromTable() || table != cache.table) return;
  cache.request[0] = name1;
  cache.request[1] = name2;
  cache.request[2] = name3;
  cache.requestTable = table;
  cache.requestShown = cache.shown;
}

void MoverImages::changeMotion2(const std::string& name1, const std::string& name2) {
  changeMotion(name1, name2, "stand.png");
}

void MoverImages::changeMotion2(MotionName name1, MotionName name2) {
  changeMotion(name1, name2, motionName<"stand.png">());
}

void MoverImages::setImageFrame(int frame) { owner_.setImageFrame(frame); }
void MoverImages::restartMotion() { owner_.restartMotion(); }
void MoverImages::stopMotion() { owner_.stopMotion(); }

void MoverImages::changeImage(const ImageChangeInfo& info) {
  imageChange_.name = info.name;
  imageChange_.frame = info.frame;
  imageChange_.offsetX = info.offsetX;
  imageChange_.offsetY = info.offsetY;
  imageChange_.angle = info.angle;
  imageChange_.reverse = info.reverse;
  int frame = info.frame;
  std::shared_ptr<Image> found = findMotionImage(info.name);
  if (!found) {
    found = findMotionImage(info.fallbackName);
    frame = info.fallbackFrame;
  }
  if (!found) {
    logLine("指定された画像 " + info.name + " はありません。");
    return;
  }
  std::shared_ptr<Image> shown = current_.lock();
  if (found == shown && shown->getFrameIndex() == frame) return;
  owner_.hide();
  owner_.setImage(found);
  owner_.setImageFrame(frame);
}

void MoverImages::replaceImage(const std::string& motionName, const std::string& fileName) {
  std::shared_ptr<Mover> me = owner_.weak_from_this().lock();
  if (!me) return;
  std::shared_ptr<Image> before = findMotionImage(motionName);
  const bool wasShown = before && before == current_.lock();
  addCharaImage(motionName, fileName, me);
  std::shared_ptr<Image> after = findMotionImage(motionName);
  if (!wasShown || after == before) return;
  owner_.hide();
  owner_.setImage(after);
  owner_.show();
}

std::string MoverImages::getMotionImageName() const {
  std::shared_ptr<Image> shown = current_.lock();
  return shown ? shown->getName() : std::string();
}

bool MoverImages::showsPicture(MotionName file) const {
  if (shownFromTable()) return cache_.shownPicture == file;
  std::shared_ptr<Image> shown = current_.lock();
  return shown ? shown->getName() == file.str() : file == MotionName();
}

bool MoverImages::showsMotion(MotionName name) const {
  if (shownFromTable() && !cache_.tableAliases) return cache_.shownKey == name;
  std::shared_ptr<Image> found = findMotionImage(name.str());
  return found && found == current_.lock();
}

std::shared_ptr<Image> MoverImages::findMotionImage(const std::string& name) const {
  auto it = motionImages_.find(name);
  return it == motionImages_.end() ? nullptr : it->second;
}

Coordinates MoverImages::getMotionImageBias() const {
  std::shared_ptr<Image> shown = current_.lock();
  return shown ? Coordinates(shown->getImageBias().x, shown->getImageBias().y) : Coordinates();
}

void MoverImages::attachStarsImage(const std::shared_ptr<Mover>& owner) {
  ImageData* record = SolidDataFacade::getInstance()->getImageData(true, "image/Ef/", "stars.png");
  if (!record) return;
  stars_ = std::make_shared<Image>(*record, false, false, owner, 1.0);
  stars_->visible = false;
}

void MoverImages::updateEffects(const Coordinates& pos) {
  for (const std::shared_ptr<Image>& effect : effects_) {
    effect->x = pos.x;
    effect->y = pos.y;
  }
  std::erase_if(effects_, [](const std::shared_ptr<Image>& effect) { return effect->isFinished(); });
}

void MoverImages::clearModifiers() {
  motionFixed_ = false;
  const ImageChangeInfo shown = imageChange_;
  imageChange_ = ImageChangeInfo();
  imageChange_.name = shown.name;
  imageChange_.fallbackName = shown.fallbackName;
  imageChange_.frame = shown.frame;
  imageChange_.fallbackFrame = shown.fallbackFrame;
}
