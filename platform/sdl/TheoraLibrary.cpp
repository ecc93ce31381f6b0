#include "platform/sdl/TheoraLibrary.h"

#include <dlfcn.h>

#include <string>

#include "platform/Log.h"

namespace platform::sdl {
namespace {

// The decoder's soname (its ABI has been 1 since libtheora 1.0).
constexpr const char* kSoname = "libtheoradec.so.1";

template <class F>
bool bind(void* lib, const char* name, F& out) {
  out = reinterpret_cast<F>(dlsym(lib, name));
  return out != nullptr;
}

const TheoraLibrary* load() {
  void* lib = dlopen(kSoname, RTLD_NOW | RTLD_LOCAL);
  if (!lib) {
    const char* why = dlerror();
    logLine(std::string("ムービーのデコーダを読み込めませんでした: ") + (why ? why : kSoname));
    return nullptr;
  }
  static TheoraLibrary t{};
  const bool ok = bind(lib, "th_info_init", t.info_init) && bind(lib, "th_info_clear", t.info_clear) &&
                  bind(lib, "th_comment_init", t.comment_init) && bind(lib, "th_comment_clear", t.comment_clear) &&
                  bind(lib, "th_decode_headerin", t.decode_headerin) && bind(lib, "th_decode_alloc", t.decode_alloc) &&
                  bind(lib, "th_setup_free", t.setup_free) && bind(lib, "th_decode_free", t.decode_free) &&
                  bind(lib, "th_decode_packetin", t.decode_packetin) &&
                  bind(lib, "th_decode_ycbcr_out", t.decode_ycbcr_out);
  if (!ok) {
    // Appended rather than added: GCC 12 sees a false -Warray-bounds in the
    // operator+ of a literal's string and a C string inlined here.
    std::string line = "ムービーのデコーダを読み込めませんでした: ";
    line.append(kSoname);
    logLine(line);
    return nullptr;
  }
  // Kept loaded for the rest of the run.
  return &t;
}

}  // namespace

const TheoraLibrary* theoraLibrary() {
  static const TheoraLibrary* const lib = load();
  return lib;
}

}  // namespace platform::sdl
