// The Theora decoder's functions, loaded when the first movie is opened: a
// play that shows no movie never maps the decoder, nor what the system's
// build of it brings along (on Debian, cairo and pixman with their X
// libraries), which would otherwise be loaded and linked at every start.
#pragma once

#include <theora/theoradec.h>

namespace platform::sdl {

struct TheoraLibrary {
  decltype(&th_info_init) info_init;
  decltype(&th_info_clear) info_clear;
  decltype(&th_comment_init) comment_init;
  decltype(&th_comment_clear) comment_clear;
  decltype(&th_decode_headerin) decode_headerin;
  decltype(&th_decode_alloc) decode_alloc;
  decltype(&th_setup_free) setup_free;
  decltype(&th_decode_free) decode_free;
  decltype(&th_decode_packetin) decode_packetin;
  decltype(&th_decode_ycbcr_out) decode_ycbcr_out;
};

// The decoder, loaded at the first call (once, from any thread); null when
// it cannot be loaded, with a line saying why.
const TheoraLibrary* theoraLibrary();

}  // namespace platform::sdl
