// Text conversion at the edges: CP932 bytes (everything the game stores) to
// Unicode for drawing and to UTF-8 for the log; UTF-8 to CP932 for tools.
// Invalid CP932 bytes become U+FFFD instead of failing.
#pragma once

#include <string>

namespace platform {

std::u32string cp932ToUtf32(const std::string& cp932);
std::string cp932ToUtf8(const std::string& cp932);
// Characters that CP932 cannot hold become '?'.
std::string utf8ToCp932(const std::string& utf8);
std::string utf32ToUtf8(const std::u32string& s);

// True when byte `c` starts a two-byte CP932 character.
inline bool isCp932LeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

}  // namespace platform
