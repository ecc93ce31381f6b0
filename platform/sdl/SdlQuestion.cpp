/*
 * Shows a modal yes/no box over a still copy of the screen and turns window events into an answer.
 * Construction captures the frame, draw() repaints that copy with the box on top, and destruction
 * paints the copy back. take() changes only the focus and the answer, so a change shows at the
 * next draw(). Painting and mouse hits share buttonRect(), which keeps the clickable area equal to
 * the visible button.
 */
#include "platform/sdl/SdlQuestion.h"

#include <utility>
#include <vector>

namespace platform::sdl {

namespace {

// The box: 520 x 210 at the frame's centre, a caption bar on top and the two
// buttons side by side near its foot.
constexpr int kQuestionLeft = (kScreenWidth - 520) / 2;
constexpr int kQuestionTop = (kScreenHeight - 210) / 2;
// On a 1280 x 720 frame the box spans x 380 to 900 and y 255 to 465.
constexpr int kQuestionRight = kQuestionLeft + 520;
constexpr int kQuestionBottom = kQuestionTop + 210;
constexpr int kQuestionCaptionHeight = 36;
constexpr int kQuestionButtonWidth = 150;
constexpr int kQuestionButtonHeight = 44;
constexpr int kQuestionButtonGap = 40;

const Color kQuestionInk = color(36, 50, 66);
const Color kQuestionBar = color(58, 80, 102);
const Color kQuestionPaper = color(244, 238, 222);
const Color kQuestionLine = color(206, 212, 220);

// Splits at each newline and keeps empty lines; empty text gives one empty line, so the result has
// at least one entry. Searching by byte suits CP932, where a newline byte is not the second half
// of a character.
std::vector<std::string> questionLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string::size_type start = 0;
  while (true) {
    const std::string::size_type end = text.find('\n', start);
    lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return lines;
}

}  // namespace

QuestionBox::QuestionBox(Graphics& graphics, Fonts& fonts, std::string textCp932, std::string captionCp932)
    : graphics_(graphics), fonts_(fonts), text_(std::move(textCp932)), caption_(std::move(captionCp932)) {
  // Must happen before the first draw(), or the kept picture would already hold the box.
  frame_ = graphics_.captureScreen();
}

QuestionBox::~QuestionBox() {
  if (frame_ == kNone) return;
  // draw() leaves its own blend state behind, so the copy is put back with blending off, replacing
  // the box outright.
  graphics_.setBlend(kBlendNone, 255);
  graphics_.draw(0, 0, frame_, false);
  graphics_.deletePicture(frame_);
}

SDL_Rect QuestionBox::buttonRect(int index) {
  // Half the gap lies on each side of the middle: yes starts at 640 - 20 - 150 = 470, no at 640 +
  // 20 = 660.
  const int left = kScreenWidth / 2 + (index == 0 ? -kQuestionButtonGap / 2 - kQuestionButtonWidth : kQuestionButtonGap / 2);
  return SDL_Rect{left, kQuestionBottom - 24 - kQuestionButtonHeight, kQuestionButtonWidth, kQuestionButtonHeight};
}

int QuestionBox::buttonAt(int x, int y) {
  for (int i = 0; i < 2; ++i) {
    const SDL_Rect r = buttonRect(i);
    // Right and bottom edges are exclusive: yes takes x 470 to 619, and 620 to 659 is the gap,
    // which gives -1.
    if (x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h) return i;
  }
  return -1;
}

void QuestionBox::drawCentred(const std::string& textCp932, int centreX, int y, Color colour) {
  const Handle font = fonts_.defaultFont();
  const int width = fonts_.stringWidth(textCp932, font);
  fonts_.drawString(static_cast<float>(centreX - width / 2), static_cast<float>(y), textCp932, colour, font);
}

void QuestionBox::draw() {
  Graphics& g = graphics_;
  g.resetDrawArea();
  g.setBright(255, 255, 255);
  g.setSampling(Sampling::Nearest);
  g.setBlend(kBlendNone, 255);
  // Each draw starts from the kept frame; dimming the previous result instead would darken the
  // picture further every time.
  if (frame_ != kNone) g.draw(0, 0, frame_, false);
  // The game stands still behind the question.
  g.setBlend(kBlendAlpha, 130);
  g.drawBox(0, 0, kScreenWidth, kScreenHeight, color(0, 0, 0), true);
  g.setBlend(kBlendNone, 255);
  g.drawBox(kQuestionLeft, kQuestionTop, kQuestionRight, kQuestionBottom, kQuestionInk, true);
  g.drawBox(kQuestionLeft, kQuestionTop, kQuestionRight, kQuestionTop + kQuestionCaptionHeight, kQuestionBar, true);
  g.drawBox(kQuestionLeft, kQuestionTop, kQuestionRight, kQuestionBottom, kQuestionLine, false);
  g.drawBox(kQuestionLeft + 1, kQuestionTop + 1, kQuestionRight - 1, kQuestionBottom - 1, kQuestionLine, false);

  const Handle font = fonts_.defaultFont();
  // A font that reports no positive height is laid out as if it were 24 pixels high.
  const int lineHeight = fonts_.lineHeight(font) > 0 ? fonts_.lineHeight(font) : 24;
  fonts_.drawString(static_cast<float>(kQuestionLeft + 14),
                    static_cast<float>(kQuestionTop + (kQuestionCaptionHeight - lineHeight) / 2), caption_,
                    kQuestionLine, font);
  // The question sits halfway between the caption bar and the buttons.
  const std::vector<std::string> lines = questionLines(text_);
  // Lines are 4 pixels apart with none after the last: two lines of 24 take 2 * 28 - 4 = 52, so
  // the text starts at (255 + 36 + 397 - 52) / 2 = 318.
  const int textHeight = static_cast<int>(lines.size()) * (lineHeight + 4) - 4;
  const int textTop = (kQuestionTop + kQuestionCaptionHeight + buttonRect(0).y - textHeight) / 2;
  for (std::size_t i = 0; i < lines.size(); ++i)
    drawCentred(lines[i], kScreenWidth / 2, textTop + static_cast<int>(i) * (lineHeight + 4), kQuestionPaper);

  static const char* const labels[] = {"はい", "いいえ"};
  for (int i = 0; i < 2; ++i) {
    const SDL_Rect r = buttonRect(i);
    const bool focused = i == focus_;
    g.drawBox(r.x, r.y, r.x + r.w, r.y + r.h, focused ? kQuestionPaper : kQuestionBar, true);
    g.drawBox(r.x, r.y, r.x + r.w, r.y + r.h, focused ? kQuestionPaper : kQuestionLine, false);
    if (focused) g.drawBox(r.x - 3, r.y - 3, r.x + r.w + 3, r.y + r.h + 3, kQuestionPaper, false);
    drawCentred(labels[i], r.x + r.w / 2, r.y + (r.h - lineHeight) / 2, focused ? kQuestionInk : kQuestionPaper);
  }
}

bool QuestionBox::take(const SDL_Event& e, const ToFrame& toFrame) {
  auto inFrame = [&](int wx, int wy, int& fx, int& fy) {
    // Without a mapping function the window point is used as the frame point.
    fx = wx;
    fy = wy;
    if (toFrame) toFrame(wx, wy, fx, fy);
  };
  switch (e.type) {
    case SDL_QUIT:
      return true;
    case SDL_WINDOWEVENT:
      return e.window.event == SDL_WINDOWEVENT_CLOSE;
    case SDL_KEYDOWN: {
      const SDL_Scancode code = e.key.keysym.scancode;
      const SDL_Keycode sym = e.key.keysym.sym;
      // Tested before the repeat check, so holding one of these keys keeps switching the focus.
      // With two buttons, left and right both just swap it.
      if (code == SDL_SCANCODE_LEFT || code == SDL_SCANCODE_RIGHT || code == SDL_SCANCODE_TAB) {
        focus_ = 1 - focus_;
      } else if (e.key.repeat) {
        // A key already held when the question came (an attack key, say)
        // answers nothing by its repeats.
      } else if (code == SDL_SCANCODE_RETURN || code == SDL_SCANCODE_KP_ENTER || code == SDL_SCANCODE_SPACE ||
                 code == SDL_SCANCODE_Z) {
        answer_ = focus_ == 0 ? Answer::Yes : Answer::No;
      } else if (sym == SDLK_y) {
        answer_ = Answer::Yes;
      } else if (code == SDL_SCANCODE_ESCAPE || code == SDL_SCANCODE_X || sym == SDLK_n) {
        answer_ = Answer::No;
      }
      return true;
    }
    case SDL_MOUSEMOTION: {
      int x = 0, y = 0;
      inFrame(e.motion.x, e.motion.y, x, y);
      // Leaving a button keeps its focus, so the keyboard still has a button to answer.
      if (const int under = buttonAt(x, y); under >= 0) focus_ = under;
      return false;
    }
    case SDL_MOUSEBUTTONDOWN: {
      int x = 0, y = 0;
      inFrame(e.button.x, e.button.y, x, y);
      const int under = buttonAt(x, y);
      // A press elsewhere or with another button answers nothing, yet is still consumed, so the
      // game does not get it.
      if (e.button.button == SDL_BUTTON_LEFT && under >= 0) {
        focus_ = under;
        answer_ = under == 0 ? Answer::Yes : Answer::No;
      }
      return true;
    }
    default:
      return false;
  }
}

}  // namespace platform::sdl
