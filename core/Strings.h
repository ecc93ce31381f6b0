// Conversions between numbers, narrow strings (CP932 bytes), wide strings
// (Unicode) and the full-width forms used by on-screen texts. The narrow/wide
// conversions go through our own CP932 tables, never the user's locale.
#pragma once

#include <string>

// The int a string stream reads from the start of `s`; 0 when none.
int stringToInt(const std::string& s);
std::string intToString(int v);
std::wstring intToWString(int v);

// CP932 to Unicode; bytes that are not CP932 become U+FFFD.
std::wstring toWideString(const std::string& cp932);
// Unicode to CP932; characters CP932 cannot hold become '?'.
std::string toNarrowString(const std::wstring& wide);

// Space and ! % ( ) * + , - . / 0-9 < = > ? _ ~ become their full-width
// forms; everything else is copied unchanged.
std::wstring toFullWidth(const std::wstring& s);
std::wstring toFullWidthWString(const std::string& cp932);
std::wstring intToFullWidthWString(int v);
