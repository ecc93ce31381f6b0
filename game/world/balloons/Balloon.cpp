#include "game/world/balloons/Balloon.h"

#include <algorithm>

#include "services/audio/SoundControler.h"
#include "data/SaveDataManager.h"
#include "data/SolidDataFacade.h"
#include "data/records/ImageRecords.h"
#include "core/Lifecycle.h"
#include "core/Numbers.h"
#include "game/world/map/FieldGame.h"
#include "services/graphics/Image.h"
#include "services/graphics/Text.h"
#include "services/input/Keyboard.h"
#include "services/input/Mouse.h"
#include "platform/Graphics.h"
#include "platform/Keys.h"
#include "platform/Types.h"

namespace {
int balloonSerial = 0;

using namespace platform::keys;

ImageData* balloonPicture(const std::string& file) {
  return SolidDataFacade::getInstance()->getImageData(true, "image/UI/balloon/", file);
}
}  // namespace

// ---------------------------------------------------------------------------
// Balloon

Balloon::Balloon()
    : x(platform::kScreenWidth * 0.5f), y(platform::kScreenHeight * 0.5f), ownSerial(++balloonSerial) {
  if (ImageData* record = balloonPicture("a_key.png")) mark = makeImage(*record, true, false, nullptr, 1.0);
}

int Balloon::serial() { return balloonSerial; }

bool Balloon::keyJustPressed(int code) {
  return Keyboard::isKey(code) && Keyboard::getInstance()->getHeldFrames(code) == 1;
}

bool Balloon::confirmInputGiven() {
  const SaveDataManager::Config cfg = SaveDataManager::getConfig();
  const Mouse& mouse = *Mouse::getInstance();
  return Balloon::keyJustPressed(cfg.eventKey) || Balloon::keyJustPressed(kEnter) || mouse.leftPressed() ||
         Balloon::keyJustPressed(cfg.cancelKey) || Balloon::keyJustPressed(kBackspace) ||
         Balloon::keyJustPressed(kEscape) || mouse.rightPressed() || mouse.wheel() == -1;
}

int Balloon::updateState() {
  ++frameCount;
  if (!text) lastResult = 0;
  int result = 0;
  switch (state) {
    case kOpening:
      result = openStep();
      break;
    case kShown:
      result = waitForConfirm();
      break;
    case kClosing:
      if (closeCount == 5) {
        state = kClosed;
        result = 1;
      } else {
        closeStep(closeCount);
        ++closeCount;
      }
      break;
    default:
      result = 1;
      break;
  }
  lastResult = result;
  return result;
}

int Balloon::openStep() {
  if (openCount != 6) {
    sizeForStep(openCount);
    ++openCount;
    return 0;
  }
  state = kShown;
  if (text) {
    text->setPosition(0, 0);
    text->setRevealInterval(pendingSpeed);
  }
  layout();
  pendingSpeed = 0;
  textShown = true;
  return 0;
}

int Balloon::close() {
  markShown = false;
  if (state == kClosed) return 1;
  if (state == kClosing) return 0;
  SoundControler::getInstance()->playSE("talk_end", true, false, nullptr);
  state = kClosing;
  if (text) textShown = false;
  return 0;
}

int Balloon::waitForConfirm() {
  layout();
  if (!text) return 0;
  if (text->isAllShown()) {
    const bool inEvent = FieldGame::current().inEventState();
    markShown = text->waitsForKey() && inEvent;
    if (!text->waitsForKey()) return 1;
    return FieldGame::current().isFastForward() ? 1 : 0;
  }
  // The input that completes the text does not also finish the balloon.
  if (confirmInputGiven()) text->showAll();
  return 0;
}

int Balloon::waitForAnswer(bool answered) {
  Balloon::waitForConfirm();
  if (answered) {
    lastResult = 1;
    state = kClosing;
    textShown = false;
    return 1;
  }
  lastResult = 0;
  return 0;
}

void Balloon::closeStep(int n) {
  if (5 - n > 0)
    sizeForStep(5 - n);
  else
    hide();
}

void Balloon::sizeCentredFrame(BalloonImage& frame, int w, int h, int n) const {
  const float left = static_cast<float>(truncToInt(x - w / 2 - 20));
  const float right = static_cast<float>(truncToInt(x + w / 2 + 20));
  const float top = static_cast<float>(truncToInt(y - h / 2 - 20));
  const float bottom = static_cast<float>(truncToInt(y + h / 2 + 20));
  const double t = n / 5.0;
  auto at = [&](float px, float py) { return BalloonImage::Corner{animate(px, x, t), animate(py, y, t)}; };
  frame.setCorners(at(left, top), at(left, bottom), at(right, top), at(right, bottom));
  frame.alpha = static_cast<int>(t * 200.0);
}

// ---------------------------------------------------------------------------
// BalloonImage

BalloonImage::BalloonImage(ImageData* corner, ImageData* edge, ImageData* centre, ImageData* tailColourRecord,
                           const EventOwner* tailTarget_, int layer_, int tlx, int tly, int blx, int bly, int trx,
                           int try_, int brx, int bry)
    : tailTarget(tailTarget_),
      layer(layer_),
      topLeft{tlx, tly},
      bottomLeft{blx, bly},
      topRight{trx, try_},
      bottomRight{brx, bry} {
  if (!corner || !edge || !centre) return;
  installImageRecordHooks();
  for (ImageData* piece : {corner, edge, centre}) {
    pieces.push_back(piece);
    piece->load();
    ++piece->useCount;
  }
  auto firstFrame = [](const ImageData* r) { return r->frames.empty() ? -1 : r->frames.front().handle; };
  cornerHandle = firstFrame(corner);
  edgeHandle = firstFrame(edge);
  centreHandle = firstFrame(centre);
  cornerSize = corner->xSize;
  if (!tailTarget) return;
  int r = kDefaultTailRed, g = kDefaultTailGreen, b = kDefaultTailBlue, a = 0;
  if (tailColourRecord) {
    platform::Graphics& gr = platform::graphics();
    const platform::Handle soft = gr.loadMemoryPicture(tailColourRecord->getPath());
    if (!gr.readPixel(soft, 0, 0, r, g, b, a)) {
      r = kDefaultTailRed;
      g = kDefaultTailGreen;
      b = kDefaultTailBlue;
    }
    // Only its colour was wanted.
    gr.deletePicture(soft);
  }
  tailColour = platform::color(r, g, b);
}

BalloonImage::~BalloonImage() {
  if (Lifecycle::current().isQuitting()) return;
  for (ImageData* piece : pieces) --piece->useCount;
}

std::shared_ptr<BalloonImage> BalloonImage::create(int tlx, int tly, int blx, int bly, int trx, int try_, int brx,
                                                   int bry) {
  return std::make_shared<BalloonImage>(balloonPicture("sys_kado.png"), balloonPicture("sys_hen.png"),
                                        balloonPicture("sys_naka.png"), nullptr, nullptr, 0, tlx, tly, blx, bly,
                                        trx, try_, brx, bry);
}

void BalloonImage::show() { Drawer::getInstance()->add(shared_from_this()); }

void BalloonImage::hide() { Drawer::getInstance()->remove(shared_from_this()); }

BalloonImage::Tail BalloonImage::tail() const {
  const float mid = static_cast<float>((topLeft.x + topRight.x) / 2);
  const auto tx = static_cast<float>(tailTip.x), ty = static_cast<float>(tailTip.y);
  const bool onScreen = tx >= 0 && tx <= platform::kScreenWidth && ty >= 0 && ty <= platform::kScreenHeight;
  if (onScreen) return {mid, tx, ty};
  // Off the screen: rooted on the bottom edge's straight part (clear of the
  // corner pieces) under the point nearest her, 30 pixels long and leaning
  // 24 pixels her way unless she is straight below.
  constexpr float kLength = 30, kLean = 24;
  const float edge = static_cast<float>(cornerSize + 10);
  const float left = static_cast<float>(topLeft.x) + edge, right = static_cast<float>(topRight.x) - edge;
  const float root = left < right ? std::clamp(tx, left, right) : mid;
  const float lean = tx < root ? -kLean : (tx > root ? kLean : 0.0f);
  return {root, root + lean, static_cast<float>(bottomLeft.y) + kLength};
}

void BalloonImage::draw() {
  if (pieces.empty()) return;
  platform::Graphics& g = platform::graphics();
  const float L = static_cast<float>(topLeft.x), T = static_cast<float>(topLeft.y);
  const float B = static_cast<float>(bottomLeft.y), R = static_cast<float>(topRight.x);
  const float k = static_cast<float>(cornerSize);
  g.setBlend(blendMode, alpha);
  // Corners.
  g.draw(L, T, cornerHandle, true);
  g.draw(R - k, T, cornerHandle, true, true);
  g.drawStretched(L, B, L + k, B - k, cornerHandle, true);
  g.drawStretched(R, B, R - k, B - k, cornerHandle, true);
  // Edges: top, right (a quarter clockwise), bottom (half), left (a quarter anticlockwise).
  g.drawStretched(L + k, T, R - k, T + k, edgeHandle, true);
  // The right side fills exactly the strip between its corners, R - k to R:
  // a quad leaning by a pixel lay over the centre's last column in its upper
  // half and over the corner's last row, which a translucent frame shows as
  // a dark stray line.
  g.drawQuad(R, T + k, R, B - k, R - k, B - k, R - k, T + k, edgeHandle, true);
  g.drawStretched(R - k, B, L + k, B - k, edgeHandle, true);
  g.drawQuad(L, B - k, L, T + k, L + k - 1, T + k, L + k - 1, B - k, edgeHandle, true);
  // Centre.
  g.drawStretched(L + k - 1, T + k, R - k, B - k, centreHandle, true);
  if (tailTarget) {
    g.setSampling(platform::Sampling::Bilinear);
    const Tail t = tail();
    const float mid = t.rootX, tx = t.tipX, ty = t.tipY;
    g.drawQuad(mid, B - 3, mid + 10, B - 3, tx, ty, mid - 10, B - 3, centreHandle, true);
    g.drawLine(mid + 10, B - 2, tx, ty + 1, tailColour, 2.0f);
    g.drawLine(mid - 10, B - 2, tx, ty + 1, tailColour, 2.0f);
    g.setSampling(platform::Sampling::Nearest);
  }
  g.setBlend(platform::kBlendNone, 0);
}
