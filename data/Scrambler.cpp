#include "data/Scrambler.h"

#include "BuildSettings.h"

namespace {

// The byte rotated within the class starting at `first` of `size` members.
// A rotation of 0 would leave the byte as it is, so it becomes 1.
char rotate(unsigned char c, unsigned char first, long long size, long long addend, std::size_t length) {
  long long i = (static_cast<long long>(length % size) + c + addend % size) % size;
  if (i < 0) i += size;
  if (first + i == c) i += 1;
  return static_cast<char>(first + i % size);
}

}  // namespace

std::string scrambleResourceName(const std::string& name) {
  const std::size_t length = name.size();
  std::string out = name;
  for (char& ch : out) {
    const auto c = static_cast<unsigned char>(ch);
    if (c >= 'a' && c <= 'z') {
      ch = rotate(c, 'a', 26, settings::SCRAMBLE_ADDEND_LOWER, length);
    } else if (c >= 'A' && c <= 'Z') {
      ch = rotate(c, 'A', 26, settings::SCRAMBLE_ADDEND_UPPER, length);
    } else if (c >= '0' && c <= '9') {
      ch = rotate(c, '0', 10, settings::SCRAMBLE_ADDEND_DIGIT, length);
    } else if (c == '/') {
      ch = '@';
    } else if (c == '@') {
      ch = '/';
    }
  }
  return out;
}
