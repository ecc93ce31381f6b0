// The yes/no question of the close box, asked inside the game's own frame
// with the game's own font, as a modal box over the still picture: the
// desktop's message box draws with the X server's fonts, which on a plain
// desktop have no Japanese letters, so its question and buttons could not be
// read there (nor shown in full screen).
#pragma once

#include <SDL.h>

#include <functional>
#include <optional>
#include <string>

#include "platform/Fonts.h"
#include "platform/Graphics.h"
#include "platform/System.h"

namespace platform::sdl {

class QuestionBox {
 public:
  // Maps a window point to the 1280 x 720 frame.
  using ToFrame = std::function<void(int wx, int wy, int& fx, int& fy)>;

  // Keeps the frame as it is now, to draw the box over.
  QuestionBox(Graphics& graphics, Fonts& fonts, std::string textCp932, std::string captionCp932);
  // Puts the kept frame back, so the next picture shown has no box in it.
  ~QuestionBox();
  QuestionBox(const QuestionBox&) = delete;
  QuestionBox& operator=(const QuestionBox&) = delete;

  // The kept frame, dimmed, with the box and the focused button over it.
  void draw();
  // Takes one window event. Key and button presses and the close box are
  // the question's (true); whatever else the game may want to see (key and
  // button releases, pointer moves) is not (false). Left, Right and Tab move
  // the focus; Enter, Space and Z answer the focused button, Y yes, Escape,
  // X and N no; the pointer focuses a button and a left click on it answers.
  bool take(const SDL_Event& e, const ToFrame& toFrame);
  std::optional<Answer> answer() const { return answer_; }
  // 0 the yes button, 1 the no button. The question starts on no: a key
  // still in flight when it opens (Enter, Z) must not end the game.
  int focus() const { return focus_; }

  // The buttons' rectangles in the frame: 0 yes, 1 no.
  static SDL_Rect buttonRect(int index);
  // The button under a frame point: 0, 1, or -1 for none.
  static int buttonAt(int x, int y);

 private:
  void drawCentred(const std::string& textCp932, int centreX, int y, Color colour);

  Graphics& graphics_;
  Fonts& fonts_;
  std::string text_;
  std::string caption_;
  Handle frame_ = kNone;
  int focus_ = 1;
  std::optional<Answer> answer_;
};

}  // namespace platform::sdl
