#include "core/Strings.h"

#include <locale>
#include <sstream>
#include <string_view>

#include "platform/Encoding.h"

// Streams use the classic locale: a global locale with digit grouping must not
// change the digits on screen.

int stringToInt(const std::string& s) {
  std::istringstream in(s);
  in.imbue(std::locale::classic());
  int v = 0;
  in >> v;
  return v;
}

std::string intToString(int v) {
  std::ostringstream out;
  out.imbue(std::locale::classic());
  out << v;
  return out.str();
}

std::wstring intToWString(int v) {
  std::wostringstream out;
  out.imbue(std::locale::classic());
  out << v;
  return out.str();
}

std::wstring toWideString(const std::string& cp932) {
  std::u32string u = platform::cp932ToUtf32(cp932);
  return std::wstring(u.begin(), u.end());
}

std::string toNarrowString(const std::wstring& wide) {
  std::u32string u;
  u.reserve(wide.size());
  for (wchar_t c : wide) u.push_back(static_cast<char32_t>(c));
  return platform::utf8ToCp932(platform::utf32ToUtf8(u));
}

std::wstring toFullWidth(const std::wstring& s) {
  // The ASCII characters that have a full-width form on screen; each sits
  // 0xFEE0 above its ASCII code.
  constexpr std::wstring_view kWidened = L"!%()*+,-./0123456789<=>?_~";
  std::wstring out = s;
  for (wchar_t& c : out) {
    if (c == L' ')
      c = L'\u3000';
    else if (kWidened.find(c) != std::wstring_view::npos)
      c = static_cast<wchar_t>(c + 0xFEE0);
  }
  return out;
}

std::wstring toFullWidthWString(const std::string& cp932) { return toFullWidth(toWideString(cp932)); }

std::wstring intToFullWidthWString(int v) { return toFullWidthWString(intToString(v)); }
