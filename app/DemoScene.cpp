#include "app/DemoScene.h"

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "app/Runner.h"
#include "platform/Log.h"

namespace app {
namespace {

constexpr double kPi = 3.14159265358979323846;

// The first PNG or JPEG under image/, if the game root has any.
std::string firstPicture() {
  std::error_code ec;
  if (!std::filesystem::is_directory("image", ec)) return {};
  for (const auto& e : std::filesystem::recursive_directory_iterator("image", ec)) {
    std::string ext = e.path().extension().string();
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (e.is_regular_file(ec) && (ext == ".png" || ext == ".jpg" || ext == ".jpeg")) return e.path().string();
  }
  return {};
}

}  // namespace

bool DemoScene::init() {
  auto& fonts = platform::fonts();
  titleFont_ = fonts.createFont("うずらフォント", 32, 5, platform::kFontAntialiasingEdge, 2);
  smallFont_ = fonts.createFont("うずらフォント", 18, 3, platform::kFontAntialiasing);
  makePictures();
  return true;
}

// Pictures are drawn into the frame, captured and cut out, unless the game
// root brings its own.
void DemoScene::makePictures() {
  auto& g = platform::graphics();
  auto& sys = platform::system();
  sys.setBackgroundColor(0, 0, 0);
  sys.clearScreen();
  // Sprite: rings with a red marker in its top-left corner, so turns show.
  for (int r = 31; r > 0; r -= 4)
    g.drawCircle(32, 32, static_cast<float>(r), platform::color(40 + r * 6, 120 + r * 3, 230 - r * 4), true);
  g.drawBox(0, 0, 12, 12, platform::color(230, 30, 30), true);
  g.drawTriangle(32, 8, 48, 40, 16, 40, platform::color(250, 240, 120), false);
  // Tile: a two-tone brick.
  g.drawBox(100, 0, 132, 32, platform::color(90, 140, 70), true);
  g.drawBox(100, 0, 132, 16, platform::color(120, 170, 90), true);
  g.drawLine(100, 16, 132, 16, platform::color(40, 60, 30), 2);
  g.drawLine(116, 0, 116, 16, platform::color(40, 60, 30), 2);
  platform::Handle sheet = g.captureScreen();
  std::string file = firstPicture();
  sprite_ = file.empty() ? platform::kNone : g.loadPicture(file);
  if (sprite_ == platform::kNone) sprite_ = g.derivePicture(sheet, 0, 0, 64, 64);
  tile_ = g.derivePicture(sheet, 100, 0, 32, 32);
  // The cut pictures keep the pixels; the sheet itself is not needed.
  g.deletePicture(sheet);
  sys.setBackgroundColor(1, 1, 1);
  sys.clearScreen();
}

void DemoScene::label(float x, float y, const std::string& textCp932) {
  platform::fonts().drawString(x, y, textCp932, platform::color(230, 230, 230), smallFont_);
}

bool DemoScene::frame() {
  if (answerCloseRequest()) return false;
  auto& g = platform::graphics();
  auto& f = platform::fonts();
  f.drawString(20, 10, "みずうみのうた　描画デモ", platform::color(255, 255, 255), titleFont_,
               platform::color(30, 60, 160));
  char buf[64];
  std::snprintf(buf, sizeof buf, "frame %ld", frame_);
  label(1280 - 20 - static_cast<float>(f.stringWidth(buf, smallFont_)), 20, buf);

  drawOperations();
  drawBlendModes();
  drawShapes();
  drawTextureAndArea();
  drawInput();
  g.setBlend(platform::kBlendNone, 255);
  g.setBright(255, 255, 255);
  g.setSampling(platform::Sampling::Nearest);
  ++frame_;
  return true;
}

void DemoScene::drawOperations() {
  auto& g = platform::graphics();
  const double t = static_cast<double>(frame_);
  g.draw(20, 70, sprite_, true);
  g.draw(100, 70, sprite_, true, true);
  g.drawRect(180, 70, 0, 0, 32, 64, sprite_, true);
  g.drawStretched(230, 70, 330, 134, sprite_, true);
  g.drawStretched(440, 70, 340, 134, sprite_, true);
  g.drawRotated(500, 102, 1.0, t * 0.03, sprite_, true);
  g.drawRotatedAt(600, 102, 32, 32, 1.5, 0.7, -t * 0.02, sprite_, true, (frame_ / 60) % 2 == 1);
  float w = static_cast<float>(std::sin(t * 0.05) * 12);
  g.drawQuad(670 + w, 70, 760, 70 - w, 750 - w, 134, 680, 134 + w, sprite_, true);
  g.setSampling(platform::Sampling::Bilinear);
  g.drawRotated(830, 102, 1.0 + 0.5 * std::sin(t * 0.04), 0.3, sprite_, true);
  g.setSampling(platform::Sampling::Nearest);
  g.drawRotated(930, 102, 1.0 + 0.5 * std::sin(t * 0.04), 0.3, sprite_, false);
  label(20, 150, "通常");
  label(100, 150, "反転");
  label(180, 150, "矩形");
  label(250, 150, "拡大");
  label(360, 150, "逆向き");
  label(480, 150, "回転");
  label(580, 150, "支点");
  label(690, 150, "四隅");
  label(800, 150, "補間");
  label(900, 150, "不透明");
}

void DemoScene::drawBlendModes() {
  auto& g = platform::graphics();
  static const struct {
    int mode;
    const char* name;
  } kModes[] = {{platform::kBlendNone, "なし"}, {platform::kBlendAlpha, "アルファ"},
                {platform::kBlendAdd, "加算"},  {platform::kBlendSub, "減算"},
                {platform::kBlendMul, "乗算"},  {platform::kBlendInvSrc, "反転"}};
  const int param = 128 + static_cast<int>(100 * std::sin(frame_ * 0.05));
  for (int i = 0; i < 6; ++i) {
    int x = 20 + i * 205, y = 190;
    // Stripes to blend onto.
    for (int s = 0; s < 6; ++s)
      g.drawBox(x + s * 32, y, x + s * 32 + 32, y + 110,
                platform::color(s * 50, 255 - s * 40, 120 + (s % 2) * 100), true);
    g.setBlend(kModes[i].mode, param);
    g.drawRotated(static_cast<float>(x + 60), static_cast<float>(y + 55), 1.2, frame_ * 0.02, sprite_, true);
    g.drawCircle(static_cast<float>(x + 140), static_cast<float>(y + 55), 36, platform::color(250, 200, 60),
                 true);
    g.setBlend(platform::kBlendNone, 255);
    // The name is drawn unblended: white text vanishes under multiply.
    platform::fonts().drawString(static_cast<float>(x + 8), static_cast<float>(y + 8), kModes[i].name,
                                 platform::color(255, 255, 255), smallFont_, platform::color(0, 0, 0));
  }
  char buf[32];
  std::snprintf(buf, sizeof buf, "param %d", param);
  label(20, 305, buf);
}

void DemoScene::drawShapes() {
  auto& g = platform::graphics();
  const int y = 340;
  g.drawBox(20, y, 120, y + 80, platform::color(200, 60, 60), true);
  g.drawBox(140, y, 240, y + 80, platform::color(60, 200, 60), false);
  g.drawLine(260, y, 360, y + 80, platform::color(255, 255, 255));
  g.drawLine(280, y, 380, y + 80, platform::color(120, 200, 255), 3);
  g.drawLine(300, y, 400, y + 80, platform::color(255, 160, 60), 8);
  g.drawTriangle(420, y + 80, 470, y, 520, y + 80, platform::color(200, 100, 220), true);
  g.drawTriangle(540, y + 80, 590, y, 640, y + 80, platform::color(200, 100, 220), false);
  g.drawCircle(700, y + 40, 40, platform::color(60, 120, 240), true);
  g.drawCircle(800, y + 40, 40, platform::color(60, 120, 240), false);
  // Shapes follow the blend state and the brightness as well.
  g.setBlend(platform::kBlendAlpha, 128);
  g.setBright(255, 128 + static_cast<int>(120 * std::sin(frame_ * 0.07)), 255);
  g.drawBox(860, y, 1000, y + 80, platform::color(255, 255, 255), true);
  g.drawCircle(1000, y + 40, 40, platform::color(255, 255, 255), true);
  g.setBright(255, 255, 255);
  g.setBlend(platform::kBlendNone, 255);
  label(20, y + 90, "四角・線・三角・円（塗り／輪郭）、半透明と明るさ");
}

void DemoScene::drawTextureAndArea() {
  auto& g = platform::graphics();
  const float y0 = 470, y1 = 700;
  // A ground body: the tile repeats over the whole polygon and scrolls.
  const float shift = static_cast<float>(frame_ % 64) / 64.0f;
  auto vx = [&](float x, float y) {
    platform::Vertex v;
    v.x = x;
    v.y = y;
    v.u = (x - 20) / 32.0f + shift;
    v.v = (y - y0) / 32.0f;
    return v;
  };
  platform::Vertex tris[9] = {vx(20, y1),  vx(20, y0 + 60), vx(300, y0),      vx(20, y1), vx(300, y0),
                              vx(620, y1), vx(300, y0),     vx(620, y0 + 80), vx(620, y1)};
  g.drawTriangles(tris, 3, tile_, false);

  // The draw area cuts a sprite that wanders across it.
  g.drawBox(659, 469, 1001, 701, platform::color(255, 255, 255), false);
  g.setDrawArea(660, 470, 1000, 700);
  float sx = 640 + static_cast<float>((frame_ * 3) % 420);
  g.drawRotated(sx, 585, 2.0, 0, sprite_, true);
  g.resetDrawArea();

  // Every second the frame is captured and shown small.
  if (frame_ % 60 == 30) {
    g.deletePicture(thumb_);
    thumb_ = g.captureScreen();
  }
  g.drawStretched(1030, 470, 1030 + 224, 470 + 126, thumb_, false);
  g.drawBox(1029, 469, 1255, 597, platform::color(255, 255, 255), false);
  label(1030, 600, "画面の取り込み");
}

void DemoScene::drawInput() {
  std::uint8_t keys[platform::kKeyCount];
  platform::input().keyState(keys);
  std::string held;
  for (int k = 0; k < platform::kKeyCount; ++k)
    if (keys[k]) held += " " + std::to_string(k);
  int mx = 0, my = 0;
  platform::input().mousePosition(mx, my);
  wheel_ += platform::input().takeWheel();
  char buf[160];
  std::snprintf(buf, sizeof buf, "キー:%s  マウス %d,%d ボタン %d ホイール %d",
                held.empty() ? " なし" : held.c_str(), mx, my, platform::input().mouseButtons(), wheel_);
  label(600, 430, buf);
  // A cross at the pointer.
  auto& g = platform::graphics();
  g.drawLine(static_cast<float>(mx - 8), static_cast<float>(my), static_cast<float>(mx + 8),
             static_cast<float>(my), platform::color(255, 255, 0));
  g.drawLine(static_cast<float>(mx), static_cast<float>(my - 8), static_cast<float>(mx),
             static_cast<float>(my + 8), platform::color(255, 255, 0));
}

}  // namespace app
