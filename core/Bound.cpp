#include "core/Bound.h"

#include "platform/Encoding.h"
#include "platform/Log.h"

bool Bound::admits(std::size_t size) {
  if (size < limit_) {
    told_ = false;
    return true;
  }
  dropped();
  return false;
}

void Bound::dropped() {
  if (told_) return;
  told_ = true;
  logLine(line_);
}

bool LengthBound::admits(const std::string& name) {
  if (name.size() <= longest_) return true;
  tell();
  return false;
}

std::string LengthBound::cut(std::string text) {
  if (text.size() <= longest_) return text;
  // Whole characters only: a lead byte without its trail would join
  // whatever follows the text.
  std::size_t end = 0;
  while (end < text.size()) {
    const std::size_t next = end + (platform::isCp932LeadByte(static_cast<unsigned char>(text[end])) ? 2 : 1);
    if (next > longest_) break;
    end = next;
  }
  text.resize(end);
  tell();
  return text;
}

std::wstring LengthBound::cut(std::wstring text) {
  if (text.size() <= longest_) return text;
  text.resize(longest_);
  tell();
  return text;
}

void LengthBound::tell() {
  if (told_) return;
  told_ = true;
  logLine(line_);
}
