#include "game/events/EventContent.h"

#include "game/world/actors/Enemy.h"
#include "game/world/actors/MoverVisitor.h"
#include "services/audio/SoundControler.h"
#include "core/Numbers.h"
#include "game/events/EventGame.h"
#include "services/graphics/Camera.h"
#include "services/graphics/EffectImage.h"
#include "platform/Audio.h"

namespace {
constexpr int kUnblackLayer = 10000;

// start + (target - start) x done / total.
double between(double start, double target, int done, int total) {
  return start + (target - start) * done / total;
}
}  // namespace

int CountingContent::update() {
  ++count;
  if (frames <= 0) {
    step(1, 1);
    return 1;
  }
  step(count, frames);
  return count >= frames ? 1 : 0;
}

void BlackContent::step(int done, int total) {
  EventGame::current().setBlackScreen(static_cast<int>(static_cast<double>(done) / total * 255), layer);
}

void UnblackContent::step(int done, int total) {
  EventGame::current().setBlackScreen(static_cast<int>(static_cast<double>(total - done) / total * 255), kUnblackLayer);
}

CameraMoveContent::CameraMoveContent(int frames, int targetX_, int targetY_)
    : CountingContent(frames), targetX(targetX_), targetY(targetY_) {
  Camera& camera = *Camera::getInstance();
  camera.disableFollow();
  startX = camera.x;
  startY = camera.y;
}

void CameraMoveContent::step(int done, int total) {
  Camera::getInstance()->setPosition(between(startX, targetX, done, total), between(startY, targetY, done, total));
}

ZoomContent::ZoomContent(int frames, double target_)
    : CountingContent(frames), start(Camera::getInstance()->zoom), target(target_) {}

void ZoomContent::step(int done, int total) { Camera::getInstance()->setZoom(between(start, target, done, total)); }

ChangeBGMVolumeContent::ChangeBGMVolumeContent(int target_, int frames)
    : CountingContent(frames), target(target_), start(SoundControler::getInstance()->getBGMVolume()) {}

void ChangeBGMVolumeContent::step(int done, int total) {
  SoundControler& sound = *SoundControler::getInstance();
  if (!sound.bgm) return;
  sound.setBGMVolume(static_cast<int>(between(start, target, done, total)));
}

PlaySEContent::PlaySEContent(std::string name_) : name(std::move(name_)) {
  // Not tied to anyone, so it outlives whatever queued it.
  handle = SoundControler::getInstance()->playSE(name, true, false, nullptr);
}

int PlaySEContent::update() { return handle == -1 || !platform::audio().isPlaying(handle) ? 1 : 0; }

FadeOutBGMContent::FadeOutBGMContent() { SoundControler::getInstance()->fadeOutBGM(); }

int FadeOutBGMContent::update() { return SoundControler::getInstance()->fadeCounter == 0 ? 1 : 0; }

int WaitEffectContent::update() {
  std::shared_ptr<EffectImage> e = effect.lock();
  return !e || e->finished ? 1 : 0;
}

FadeOutEnemyContent::FadeOutEnemyContent(int number_, const std::shared_ptr<Enemy>& e) : number(number_), enemy(e) {
  if (e) e->changeVisitor(e->motion().isInAir() ? MoverVisitor::ARIAL_DEAD : MoverVisitor::DEAD);
}

int FadeOutEnemyContent::update() { return enemy.expired() ? 1 : 0; }

CommandScreens& commandScreens() {
  static CommandScreens makers;
  return makers;
}

namespace {

// The command screen open now. One at a time: both would take the same
// clicks and keys (a click on a composing screen would sell to a shop
// hidden under it), so a screen queued while another is open waits,
// unshown, until that one has closed.
std::weak_ptr<CommandScreen>& openScreen() {
  static std::weak_ptr<CommandScreen> screen;
  return screen;
}

int stepScreen(const std::shared_ptr<CommandScreen>& screen, const std::weak_ptr<Event>& caller) {
  if (!screen) return 1;
  const std::shared_ptr<CommandScreen> open = openScreen().lock();
  if (open && open != screen) return 0;
  openScreen() = screen;
  const int result = screen->stepFor(caller);
  if (result == 1) openScreen().reset();
  return result;
}

}  // namespace

int ShopContent::update() { return stepScreen(menu, {}); }

int ComposeContent::update() { return stepScreen(menu, event); }
