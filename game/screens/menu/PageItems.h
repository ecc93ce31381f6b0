// Small pieces the menu's pages share: the easing curves of their item
// animations, the pale drifting tint of value texts, item names made from
// numbers, the opening test of the phase protocol, and a text item that can
// restart its typewriter reveal without being given its text again.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numbers>
#include <string>

#include "gui/GUI.h"
#include "platform/Types.h"

namespace page {

constexpr double kPi = std::numbers::pi;

inline double clamp01(double x) { return std::clamp(x, 0.0, 1.0); }
// A quarter sine of the clamped x: 0 to 1, easing out.
inline double easeOut(double x) { return std::sin(clamp01(x) * kPi / 2); }
// The quarter sine applied twice over: quicker out, as smooth at the end.
inline double easeOutTwice(double x) {
  const double rest = 1 - easeOut(x);
  return 1 - rest * rest;
}

inline std::int32_t rgb(int r, int g, int b) { return static_cast<std::int32_t>(platform::color(r, g, b)); }

// The value texts' tint at step t, faded in by f (0 black, 1 full).
inline std::int32_t driftingTint(int t, double f) {
  const double r = (40 * std::cos(2 * kPi * t / 140) + 154) * f;
  const double g = std::min(44 * std::cos(2 * kPi * t / 170) + 204, 255.0) * f;
  const double b = std::min(44 * std::cos(2 * kPi * t / 190) + 225, 255.0) * f;
  return rgb(static_cast<int>(r), static_cast<int>(g), static_cast<int>(b));
}

// A printf pattern filled with whole numbers, for the names of numbered
// items ("btn_%d").
template <class... Ints>
std::string numbered(const char* pattern, Ints... values) {
  char text[48];
  std::snprintf(text, sizeof text, pattern, values...);
  return text;
}

// A refined phase that opens the item (its first update or a later one).
inline bool opening(std::int32_t p) { return p == 0 || p == 1; }

}  // namespace page

// A page's text item, which the page gives a new text through showText.
class PageText : public GUIText {
 public:
  using GUIText::GUIText;

  // The new text, acted on at the item's next step (placed anew, revealed
  // again).
  void showText(const std::wstring& text) {
    setText(text);
    refresh = 1;
  }

  // The reveal starts again from the first character, one per step.
  void restartReveal() {
    revealInterval = 1;
    complete = false;
    stepCount = 0;
    placed.clear();
    revealLine = -1;
    revealColumn = -1;
  }
  // Shown on the drawer.
  bool shown() const { return isRegistered(); }

 protected:
  // Raised by showText, lowered by the item once it has acted on it.
  int refresh = 0;
};
