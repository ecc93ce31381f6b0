#include "platform/Services.h"

#include <cstdio>
#include <cstdlib>

namespace platform {
namespace {
// Never destroyed: a program that ends through exit() (the window gone
// during a map change) destroys the game's statics after this one's, and
// they still release into the platform.
Services& current() {
  static Services* const s = new Services;
  return *s;
}

template <class T>
T& need(const std::shared_ptr<T>& p, const char* what) {
  if (!p) {
    std::fprintf(stderr, "platform: no %s installed\n", what);
    std::abort();
  }
  return *p;
}
}  // namespace

void install(Services s) { current() = std::move(s); }
void uninstall() { current() = Services{}; }
const Services& services() { return current(); }

System& system() { return need(current().system, "system"); }
Graphics& graphics() { return need(current().graphics, "graphics"); }
Fonts& fonts() { return need(current().fonts, "fonts"); }
Audio& audio() { return need(current().audio, "audio"); }
Input& input() { return need(current().input, "input"); }

}  // namespace platform
