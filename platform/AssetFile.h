// Every picture, sound, font and movie the game opens goes through
// openAsset(), so that packed archives can serve them before plain files.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class AssetStream {
 public:
  virtual ~AssetStream() = default;
  // Returns the number of bytes really read (0 at the end or on error).
  virtual std::size_t read(void* buf, std::size_t n) = 0;
  // whence: SEEK_SET, SEEK_CUR or SEEK_END. The position is clamped to the
  // stream. Returns the new position.
  virtual std::int64_t seek(std::int64_t offset, int whence) = 0;
  virtual std::int64_t tell() const = 0;
  virtual std::int64_t size() const = 0;
  bool eof() const { return tell() >= size(); }
};

// Looks a path up; returns nullptr when the opener does not serve it, so the
// next step (a plain file) is tried.
using AssetOpener = std::function<std::unique_ptr<AssetStream>(const std::string& path)>;

// What an opener returns for a path that is its own (say, it lies in a
// packed archive) but cannot be opened: openAsset then gives nullptr without
// trying a plain file of that name.
std::unique_ptr<AssetStream> refusedAsset();

// Installs the opener that is asked first (the packed-archive reader); an
// empty function removes it.
void setAssetOpener(AssetOpener opener);

// Opens a path: the installed opener first, then the plain file. nullptr when
// neither has it. Paths may use '/' or '\\'.
std::unique_ptr<AssetStream> openAsset(const std::string& path);

// The path with every folder-separating backslash turned into '/'; the
// second byte of a two-byte CP932 character is left alone.
std::string toSlashPath(const std::string& path);

// True when the installed opener serves the path (say, from a packed
// archive), so that a plain file of that name is not what openAsset gives.
bool servedByOpener(const std::string& path);

// Plain file only.
std::unique_ptr<AssetStream> openPlainFile(const std::string& path);

// Whole contents, or false.
bool readAsset(const std::string& path, std::vector<std::uint8_t>& out);

}  // namespace platform
