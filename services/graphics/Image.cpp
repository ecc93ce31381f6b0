#include "services/graphics/Image.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/Anchor.h"
#include "data/Scrambler.h"
#include "platform/Log.h"
#include "platform/Graphics.h"
#include "services/graphics/Camera.h"
#include "services/graphics/Drawer.h"
#include "services/graphics/ImageScript.h"
#include "core/FrameClock.h"
#include "core/ScriptHost.h"
#include "services/audio/SoundControler.h"

float Image::place(double v, bool smooth) {
  return smooth ? static_cast<float>(v) : static_cast<float>(std::trunc(v));
}

ImageHooks& imageHooks() {
  static ImageHooks hooks;
  return hooks;
}

void Image::show() {
  restart();
  Drawer::getInstance()->add(self());
}

void Image::hide() {
  rewind();
  Drawer::getInstance()->remove(self());
}

void Image::restart() {
  rewind();
  held = false;
}

void Image::showFrame(int n) {
  setFrame(n);
  Drawer::getInstance()->add(self());
}

void Image::showFromLoopStart() {
  if (getFrameCount() == 0) return;
  jumpToLoopStart();
  Drawer::getInstance()->add(self());
}

void Image::rewind() {
  if (frames.empty()) return;
  current = 0;
  frameIndex = 0;
  lastChange = 0.0;
  atLastFrame = false;
  finished = false;
}

void Image::setFrame(int n) {
  if (frames.empty()) return;
  holdFrame(n);
}

void Image::jumpToLoopStart() {
  if (frames.empty()) return;
  continueFromLoopStart();
}

void Image::holdFrame(int n) {
  const int count = getFrameCount();
  if (n < 0 || n >= count) {
    logLine(name + "の" + std::to_string(n) + "は不正な画像番号です。最大値は" + std::to_string(count - 1));
    return;
  }
  held = true;
  rewind();
  frameIndex = n;
  selectFrame(static_cast<std::size_t>(n));
  if (!currentFrameSound().empty()) playFrameSound(currentFrameSound());
}

void Image::continueFromLoopStart() {
  held = false;
  rewind();
  // A loop start that names no frame stays inside the list.
  selectFrame(static_cast<std::size_t>(std::clamp(loopStartNum, 0, getFrameCount() - 1)));
  if (!currentFrameSound().empty()) playFrameSound(currentFrameSound());
}

void Image::jumpToFrame(int n) {
  if (frames.empty()) return;
  const int count = static_cast<int>(frames.size());
  if (n < 0 || n >= count) logLine("コマ" + std::to_string(n) + "は範囲外です！");
  // Below the range the animation goes on from the first frame, beyond it
  // from the last.
  current = static_cast<std::size_t>(std::clamp(n, 0, count - 1));
  if (!frames[current].seName.empty()) playFrameSound(frames[current].seName);
}

void Image::update() {
  if (frames.empty()) return;
  if (!imageLoadsAsync() && width <= 0)
    platform::graphics().pictureSize(frames[current].handle, width, height);
  if (!screenSpace) updateScreenPosition();
  if (Drawer::getInstance()->advancing && !paused && !held) stepFrame();
}

void Image::stepFrame() {
  if (frames.empty()) return;
  const double clock = updateStepCount;
  if (lastChange == 0.0) {
    lastChange = clock;
    frameIndex = 0;
    playFrameSound(frames[current].seName);
  }
  const std::size_t last = frames.size() - 1;
  if (!held && !framePerStep && clock - lastChange <= frames[current].drawFrame) {
    atLastFrame = current == last;
    return;
  }
  bool moved = true;
  if (current != last) {
    ++current;
    ++frameIndex;
    atLastFrame = false;
  } else if (loop) {
    loopStartNum = std::clamp(loopStartNum, 0, static_cast<int>(last));
    current = static_cast<std::size_t>(loopStartNum);
    frameIndex = loopStartNum;
  } else {
    // The last frame stays; no frame begins, so no sound starts again.
    finished = true;
    moved = false;
  }
  const std::string& se = frames[current].seName;
  if (moved && !se.empty() && se != "null") playFrameSound(se);
  lastChange = clock;
  atLastFrame = current == last;
}

void Image::playFrameSound(const std::string& seName) {
  // SoundControler::playMotionSE places the sound at the owner and turns
  // "FOOT" into the owner's footstep.
  SoundControler::getInstance()->playMotionSE(seName, false, false, owner.lock());
}

void Image::updateScreenPosition() {
  if (frames.empty()) return;
  Point<float> p = Camera::getInstance()->worldToScreen(x, y, depth);
  screenX = p.x;
  screenY = p.y;
}

bool Image::isDrawnLeft() const {
  if (followOwnerFacing) {
    if (std::shared_ptr<Anchor> m = owner.lock()) return m->isDrawnLeft();
  }
  return facingLeft;
}

int Image::getGraphHandle() const { return frames.empty() ? platform::kNone : frames[current].handle; }

double Image::zoom() const { return screenSpace ? 1.0 : Camera::getInstance()->zoom; }

bool Image::hiddenByScript() {
  const auto& playing = imageHooks().gamePlaying;
  return playing && playing() && !isOn();
}

// ---------------------------------------------------------------------------
// Drawing

bool Image::drawImage() {
  if (frames.empty()) return false;
  if (hiddenByScript()) return false;
  if (!visible || finished || alpha <= 0) return false;
  const bool mirrored = isDrawnLeft() != turn;
  const double s = mirrored ? -1.0 : 1.0;
  const double z = zoom();
  if (rot != 0.0) {
    drawRotated(s, z);
  } else if (z == 1.0 && scaleX == 1.0 && scaleY == 1.0) {
    drawPlain(mirrored, s);
  } else {
    drawScaled(mirrored, s, z);
  }
  return true;
}

void Image::setDrawState(int mode, int param) const {
  platform::Graphics& g = platform::graphics();
  if (mode == platform::kBlendAlpha && param >= 255) {
    g.setBlend(platform::kBlendNone, 255);
  } else {
    g.setBlend(mode, param);
  }
  g.setBright(red, green, blue);
  if (!clipIsWholeScreen()) g.setDrawArea(clipX1, clipY1, clipX2 + 1, clipY2 + 1);
  g.setSampling(Drawer::getInstance()->smoothDraw ? platform::Sampling::Bilinear
                                                  : platform::Sampling::Nearest);
}

void Image::resetDrawState() const {
  platform::Graphics& g = platform::graphics();
  g.setBright(255, 255, 255);
  g.setBlend(platform::kBlendNone, 255);
  if (!clipIsWholeScreen()) g.resetDrawArea();
}

void Image::drawPlain(bool mirrored, double s) {
  const double left = screenX - centreX + s * xImageBias;
  const double top = screenY - centreY - yImageBias;
  if (left > 1280 || top > 720 || left + width < 0 || top + height < 0) return;
  const bool smooth = Drawer::getInstance()->smoothDraw;
  setDrawState(blendMode, alpha);
  platform::graphics().draw(place(left, smooth), place(top, smooth), frames[current].handle, transparent,
                            mirrored);
  resetDrawState();
}

void Image::drawScaled(bool mirrored, double s, double z) {
  const double sx = z * scaleX;
  const double sy = z * scaleY;
  const double left = screenX - centreX * sx + s * xImageBias * z;
  const double right = left + width * sx;
  const double top = screenY - centreY * sy - yImageBias * z;
  const double bottom = top + height * sy;
  if (left > 1280 || top > 720 || right < 0 || bottom < 0) return;
  const bool smooth = Drawer::getInstance()->smoothDraw;
  const float l = place(left, smooth), r = place(right, smooth);
  setDrawState(blendMode, alpha);
  platform::graphics().drawStretched(mirrored ? r : l, place(top, smooth), mirrored ? l : r,
                                     place(bottom, smooth), frames[current].handle, transparent);
  resetDrawState();
}

void Image::drawRotated(double s, double z) {
  const double ex = std::fabs(z * scaleX);
  const double ey = std::fabs(z * scaleY);
  const double px = screenX - (centreX - width / 2) * ex + s * xImageBias * z;
  const double py = screenY - (centreY - height / 2) * ey - yImageBias * z;
  const double r = std::max(centreX, width - centreX) * ex + std::max(centreY, height - centreY) * ey;
  if (px - r > 1280 || py - r > 720 || px + r < 0 || py + r < 0) return;
  const bool smooth = Drawer::getInstance()->smoothDraw;
  setDrawState(blendMode, alpha);
  // The picture is mirrored by the facing alone; turn mirrors only the angle
  // and the bias.
  platform::graphics().drawRotatedAt(
      place(px, smooth), place(py, smooth), static_cast<float>(centreX), static_cast<float>(centreY), ex, ey,
      s * rot * 2.0 * std::numbers::pi / 360.0, frames[current].handle, transparent, isDrawnLeft());
  resetDrawState();
}

// ---------------------------------------------------------------------------
// Background script

void Image::setUpScript(const std::string& scriptName) {
  scriptPath = "event/image/" + scriptName + ".lua";
  script = std::make_unique<LuaState>(scriptPath, ScriptHostKind::Image);
  lua_State* L = script->get();
  if (!L) return;
  const std::string file = "GameData/" + scrambleResourceName(scriptPath);
  runScriptFile(L, file, scriptPath, {scriptPath + "の中身が間違っています", ScriptErrorLayout::LineThenCause});
  registerModules(L, imageScriptModules);
  ScriptContext<Image>::set(L, this);
}

void Image::dropScript() {
  script.reset();
}

bool Image::isOn() {
  if (!script || !script->get()) return true;
  lua_State* L = script->get();
  lua_settop(L, 0);
  switch (callGlobal(L, "isOn", 0, 1, {scriptPath + "のisOn()が不正です", ScriptErrorLayout::MessageThenLine})) {
    case ScriptCall::Returned:
      break;
    case ScriptCall::Deferred:
      // The frame's scripts have spent its budget: as it was last asked.
      return lastOn;
    default:
      return lastOn = false;
  }
  lastOn = lua_isnumber(L, -1) && lua_tointeger(L, -1) != 0;
  lua_pop(L, 1);
  return lastOn;
}
