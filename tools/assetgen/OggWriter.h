// Encodes mono samples as an Ogg Vorbis file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace assetgen {

// `quality` is libvorbis's VBR quality (-0.1 .. 1). The stream serial number
// is given so that the same recipe always yields the same bytes. Returns an
// empty string on success, else what went wrong.
std::string writeOgg(const std::string& path, const std::vector<float>& samples, int rate, float quality,
                     uint32_t serial);

}  // namespace assetgen
