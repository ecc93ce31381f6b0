// Writes a drawn canvas as PNG (RGBA) or JPEG (RGB, alpha flattened onto black).
#pragma once

#include <string>

#include "tools/assetgen/Canvas.h"

namespace assetgen {

// Each returns an empty string on success, else what went wrong.
std::string writePng(const std::string& path, const Canvas& canvas);
std::string writeJpeg(const std::string& path, const Canvas& canvas, int quality);

}  // namespace assetgen
