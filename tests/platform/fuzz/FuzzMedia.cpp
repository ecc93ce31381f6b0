// libFuzzer target: any byte string read as a game's picture or sound is
// read, the way the game reads its files. The first byte picks the reader
// (the rest is the file): 0 a picture (PNG or JPEG, decoded whole), 1 an
// effect (Ogg Vorbis or WAV, decoded whole), 2 a piece of music (Ogg Vorbis
// or WAV, streamed: its length asked, read in blocks, rewound as a loop
// does and read again). The seeds in tests/fixtures/media-corpus carry
// that byte.
#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/sdl/SdlImageCodec.h"
#include "platform/sdl/SdlMixer.h"

using namespace platform::sdl;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1 || size > (1u << 20)) return 0;
  const int reader = data[0] % 3;
  const std::uint8_t* file = data + 1;
  const int length = static_cast<int>(size - 1);
  if (reader == 0) {
    if (SDL_Surface* s = decodeImage(file, size - 1)) SDL_FreeSurface(s);
    return 0;
  }
  if (reader == 1) {
    decodeSound(SDL_RWFromConstMem(file, length));
    return 0;
  }
  std::shared_ptr<Music> music = openMusic(SDL_RWFromConstMem(file, length));
  if (!music) return 0;
  (void)music->duration();
  std::vector<std::int16_t> block(4096 * 2);
  for (int pass = 0; pass < 2; ++pass) {
    for (int i = 0; i < 16 && music->read(block.data(), 4096) > 0; ++i) {
    }
    if (!music->rewind()) break;
  }
  return 0;
}
