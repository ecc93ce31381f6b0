// SDL_RWops over an AssetStream, so SDL2_mixer reads sounds from packed
// archives as well as plain files.
#pragma once

#include <SDL.h>

#include <memory>
#include <string>

#include "platform/AssetFile.h"

namespace platform::sdl {

// Takes the stream; closing the RWops deletes it. nullptr for a null stream.
SDL_RWops* wrapAssetStream(std::unique_ptr<AssetStream> stream);

// openAsset() wrapped; nullptr when the path cannot be opened.
inline SDL_RWops* openAssetRW(const std::string& path) { return wrapAssetStream(openAsset(path)); }

}  // namespace platform::sdl
