#include "platform/Encoding.h"

#include <iconv.h>

#include <cerrno>
#include <mutex>

namespace platform {
namespace {

// iconv descriptors are not thread-safe; conversions are short, so one lock
// per direction is enough.
struct Converter {
  iconv_t cd;
  std::mutex lock;
  Converter(const char* to, const char* from) : cd(iconv_open(to, from)) {}
};

Converter& fromCp932() {
  static Converter c("UTF-32LE", "CP932");
  return c;
}
Converter& cp932ToUtf8Converter() {
  static Converter c("UTF-8", "CP932");
  return c;
}
Converter& toCp932() {
  static Converter c("CP932", "UTF-8");
  return c;
}

}  // namespace

std::u32string cp932ToUtf32(const std::string& in) {
  std::u32string out;
  out.reserve(in.size());
  Converter& cv = fromCp932();
  std::lock_guard<std::mutex> g(cv.lock);
  if (cv.cd == reinterpret_cast<iconv_t>(-1)) {
    for (unsigned char c : in) out.push_back(c < 0x80 ? c : 0xFFFD);
    return out;
  }
  iconv(cv.cd, nullptr, nullptr, nullptr, nullptr);
  std::size_t i = 0;
  while (i < in.size()) {
    // One character at a time, so that a bad byte costs only itself.
    unsigned char c = static_cast<unsigned char>(in[i]);
    std::size_t len = isCp932LeadByte(c) && i + 1 < in.size() ? 2 : 1;
    char* src = const_cast<char*>(in.data() + i);
    std::size_t srcLeft = len;
    char32_t buf[4];
    char* dst = reinterpret_cast<char*>(buf);
    std::size_t dstLeft = sizeof(buf);
    std::size_t r = iconv(cv.cd, &src, &srcLeft, &dst, &dstLeft);
    std::size_t produced = (sizeof(buf) - dstLeft) / sizeof(char32_t);
    if (r == static_cast<std::size_t>(-1) || produced == 0) {
      iconv(cv.cd, nullptr, nullptr, nullptr, nullptr);
      out.push_back(U'\uFFFD');
      i += 1;
      continue;
    }
    for (std::size_t k = 0; k < produced; ++k) out.push_back(buf[k]);
    i += len;
  }
  return out;
}

std::string utf32ToUtf8(const std::u32string& s) {
  std::string out;
  out.reserve(s.size());
  for (char32_t c : s) {
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (c >> 12)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (c >> 18)));
      out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

std::string cp932ToUtf8(const std::string& cp932) {
  // Diagnostic lines go through here, often many a frame: one pass of the
  // converter over the whole text, and the careful per-character path only
  // for text with a bad byte in it.
  if (!cp932.empty()) {
    Converter& cv = cp932ToUtf8Converter();
    std::unique_lock<std::mutex> g(cv.lock);
    if (cv.cd != reinterpret_cast<iconv_t>(-1)) {
      iconv(cv.cd, nullptr, nullptr, nullptr, nullptr);
      std::string out(cp932.size() * 3, '\0');
      char* src = const_cast<char*>(cp932.data());
      std::size_t srcLeft = cp932.size();
      char* dst = out.data();
      std::size_t dstLeft = out.size();
      if (iconv(cv.cd, &src, &srcLeft, &dst, &dstLeft) != static_cast<std::size_t>(-1) && srcLeft == 0) {
        out.resize(out.size() - dstLeft);
        return out;
      }
    }
  }
  return utf32ToUtf8(cp932ToUtf32(cp932));
}

std::string utf8ToCp932(const std::string& in) {
  std::string out;
  Converter& cv = toCp932();
  std::lock_guard<std::mutex> g(cv.lock);
  if (cv.cd == reinterpret_cast<iconv_t>(-1)) return in;
  iconv(cv.cd, nullptr, nullptr, nullptr, nullptr);
  char* src = const_cast<char*>(in.data());
  std::size_t srcLeft = in.size();
  while (srcLeft > 0) {
    char buf[256];
    char* dst = buf;
    std::size_t dstLeft = sizeof(buf);
    std::size_t r = iconv(cv.cd, &src, &srcLeft, &dst, &dstLeft);
    out.append(buf, sizeof(buf) - dstLeft);
    if (r == static_cast<std::size_t>(-1) && errno != E2BIG) {
      // Skip one whole UTF-8 sequence and put a question mark in its place.
      unsigned char c = static_cast<unsigned char>(*src);
      std::size_t n = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
      if (n > srcLeft) n = srcLeft;
      src += n;
      srcLeft -= n;
      out.push_back('?');
      iconv(cv.cd, nullptr, nullptr, nullptr, nullptr);
    }
  }
  return out;
}

}  // namespace platform
