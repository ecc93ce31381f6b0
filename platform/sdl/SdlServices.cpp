#include "platform/sdl/SdlServices.h"

#include <SDL.h>

#include "platform/sdl/SdlAudio.h"
#include "platform/sdl/SdlFonts.h"
#include "platform/sdl/SdlGraphics.h"
#include "platform/sdl/SdlMemory.h"
#include "platform/sdl/SdlParts.h"
#include "platform/sdl/SdlSystem.h"

namespace platform::sdl {

Services makeSdlServices(const SdlOptions& options) {
  // SIGTERM and SIGINT are the system's own (they end the game without the
  // close question); SDL must not turn them into the close box's quit event.
  // Set before any piece starts an SDL subsystem.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  useOwnMappingsForBigBlocks();
  auto ctx = std::make_shared<Context>();
  auto system = std::make_shared<SdlSystem>(ctx, options.headless, options.headlessAnswer);
  auto graphics = std::make_shared<SdlGraphics>(ctx);
  auto fonts = std::make_shared<SdlFonts>(ctx, graphics);
  auto input = makeInput(*ctx);
  // A headless run keeps sound time by its fake frame clock, as it keeps
  // everything else: a talk that types along with its sound, or a scene that
  // waits for a sound to end, then plays the same on any machine.
  auto audio = makeSdlAudio(system->headless(), system->headless());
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
  // The close question is drawn in the frame with the game's own font.
  system->setQuestionMaker([g, f](const std::string& text, const std::string& caption) {
    auto p = g.lock();
    auto q = f.lock();
    return p && q ? std::make_unique<QuestionBox>(*p, *q, text, caption) : nullptr;
  });
  system->setHeadlessFrameHook([a] {
    if (auto q = a.lock()) q->advanceFrame();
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
