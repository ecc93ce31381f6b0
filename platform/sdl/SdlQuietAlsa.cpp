// ALSA writes its own error lines to standard error, eight of them when no
// sound card is there, before SDL answers that the device cannot be opened
// (which the game reports in one line). SDL loads ALSA itself; the library
// is loaded once per process, so the handler set through our own handle on
// it is the one SDL's calls meet. In a verbose run ALSA keeps its lines.
#include <dlfcn.h>

#include "platform/Log.h"
#include "platform/sdl/SdlAudio.h"

namespace platform::sdl {
namespace {

// ALSA's snd_lib_error_handler_t.
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int err, const char* fmt,
                                  ...);

void dropAlsaError(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

void quietAlsaErrors() {
  if (platform::isVerbose()) return;
  // Never closed: the handler must stay where ALSA finds it for as long as
  // SDL may call ALSA. Without ALSA there is nothing to quiet.
  void* alsa = ::dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
  if (!alsa) return;
  using SetHandler = int (*)(AlsaErrorHandler);
  if (auto set = reinterpret_cast<SetHandler>(::dlsym(alsa, "snd_lib_error_set_handler"))) set(dropAlsaError);
}

}  // namespace platform::sdl
