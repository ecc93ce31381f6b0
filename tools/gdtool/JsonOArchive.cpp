#include "tools/gdtool/JsonOArchive.h"

#include "platform/Encoding.h"

nlohmann::json JsonOArchive::string(const std::string& cp932) { return platform::cp932ToUtf8(cp932); }

nlohmann::json JsonOArchive::string(const std::wstring& wide) {
  std::u32string s;
  s.reserve(wide.size());
  for (wchar_t c : wide) {
    const auto u = static_cast<char32_t>(c);
    // A lone surrogate read from a file has no UTF-8 form.
    s.push_back((u >= 0xD800 && u < 0xE000) || u > 0x10FFFF ? U'\uFFFD' : u);
  }
  return platform::utf32ToUtf8(s);
}

std::string dumpJsonText(const nlohmann::json& j) {
  return j.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
}
