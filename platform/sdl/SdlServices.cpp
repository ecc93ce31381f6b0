#include "platform/sdl/SdlServices.h"

#include <malloc.h>

#include "platform/sdl/SdlAudio.h"
#include "platform/sdl/SdlFonts.h"
#include "platform/sdl/SdlGraphics.h"
#include "platform/sdl/SdlParts.h"
#include "platform/sdl/SdlSystem.h"

namespace platform::sdl {

Services makeSdlServices(const SdlOptions& options) {
  // Decoded pictures, file contents and pixel read-backs are large and short
  // lived. glibc raises its mapping threshold each time such a block is
  // freed, after which the next ones come from the heap and stay with the
  // process once freed; a fixed threshold gives them back at once.
  mallopt(M_MMAP_THRESHOLD, 256 * 1024);
  auto ctx = std::make_shared<Context>();
  auto system = std::make_shared<SdlSystem>(ctx, options.headless, options.headlessAnswer);
  auto graphics = std::make_shared<SdlGraphics>(ctx);
  auto fonts = std::make_shared<SdlFonts>(ctx, graphics);
  auto input = makeInput(*ctx);
  auto audio = makeSdlAudio(system->headless());
  system->setInput(input);
  // Weak references: the system outlives neither piece's textures.
  std::weak_ptr<SdlGraphics> g = graphics;
  std::weak_ptr<SdlFonts> f = fonts;
  system->addReleaseHook([f] {
    if (auto p = f.lock()) p->releaseAll();
  });
  system->addReleaseHook([g] {
    if (auto p = g.lock()) p->releaseAll();
  });
  // Pictures and sounds both go into the map change's wait for loads.
  std::weak_ptr<SdlAudioBase> a = audio;
  system->setHandleQuery([g, a](Handle h) {
    auto p = g.lock();
    auto q = a.lock();
    return (p && p->isPicture(h)) || (q && q->isSound(h));
  });
  Services s;
  s.system = system;
  s.graphics = graphics;
  s.fonts = fonts;
  s.audio = audio;
  s.input = input;
  return s;
}

}  // namespace platform::sdl
