// Gives a TrueType font a new family name, so that the game's face lookup by
// name finds it: the Windows Unicode name records for family (1), full name
// (4) and typographic family (16) are rewritten, Macintosh records of those
// names are dropped, and the table checksums and head.checkSumAdjustment are
// recomputed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace assetgen {

// `family` is UTF-8. Throws std::runtime_error on a file that is not a
// single TrueType/OpenType font or whose tables are out of bounds.
std::vector<uint8_t> renameFontFamily(const std::vector<uint8_t>& font, const std::string& family);

// Sum of big-endian 32-bit words, the last one zero-padded.
uint32_t sfntChecksum(const uint8_t* data, size_t size);

}  // namespace assetgen
