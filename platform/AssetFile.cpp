#include "platform/AssetFile.h"

#include "platform/Encoding.h"

#include <sys/stat.h>

#include <cstdio>
#include <mutex>
#include <utility>

namespace platform {
namespace {

class PlainFileStream : public AssetStream {
 public:
  PlainFileStream(std::FILE* f, std::int64_t size) : f_(f), size_(size) {}
  ~PlainFileStream() override { std::fclose(f_); }

  std::size_t read(void* buf, std::size_t n) override {
    if (pos_ >= size_) return 0;
    std::size_t got = std::fread(buf, 1, n, f_);
    pos_ += static_cast<std::int64_t>(got);
    return got;
  }
  std::int64_t seek(std::int64_t offset, int whence) override {
    std::int64_t base = whence == SEEK_CUR ? pos_ : (whence == SEEK_END ? size_ : 0);
    std::int64_t p = base + offset;
    if (p < 0) p = 0;
    if (p > size_) p = size_;
    if (std::fseek(f_, static_cast<long>(p), SEEK_SET) == 0) pos_ = p;
    return pos_;
  }
  std::int64_t tell() const override { return pos_; }
  std::int64_t size() const override { return size_; }

 private:
  std::FILE* f_;
  std::int64_t size_;
  std::int64_t pos_ = 0;
};

// The marker an opener returns to stop the plain-file step.
class RefusedAsset final : public AssetStream {
 public:
  std::size_t read(void*, std::size_t) override { return 0; }
  std::int64_t seek(std::int64_t, int) override { return 0; }
  std::int64_t tell() const override { return 0; }
  std::int64_t size() const override { return 0; }
};

std::mutex& openerLock() {
  static std::mutex m;
  return m;
}
AssetOpener& openerSlot() {
  static AssetOpener o;
  return o;
}

}  // namespace

std::string toSlashPath(const std::string& path) {
  // A backslash may be the second byte of a two-byte character (0x95 0x5C is
  // a common kanji), so only a backslash standing alone separates folders.
  std::string p = path;
  for (std::size_t i = 0; i < p.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(p[i]);
    if (isCp932LeadByte(c) && i + 1 < p.size()) {
      ++i;
    } else if (c == '\\') {
      p[i] = '/';
    }
  }
  return p;
}

std::unique_ptr<AssetStream> refusedAsset() { return std::make_unique<RefusedAsset>(); }

void setAssetOpener(AssetOpener opener) {
  std::lock_guard<std::mutex> g(openerLock());
  openerSlot() = std::move(opener);
}

std::unique_ptr<AssetStream> openPlainFile(const std::string& path) {
  std::string p = toSlashPath(path);
  std::FILE* f = std::fopen(p.c_str(), "rb");
  if (!f) return nullptr;
  // A folder opens too (a record with an empty file name names one), and
  // reports a size of 2^63 - 1 that a reader would try to allocate.
  struct stat st {};
  if (fstat(fileno(f), &st) != 0 || !S_ISREG(st.st_mode)) {
    std::fclose(f);
    return nullptr;
  }
  if (std::fseek(f, 0, SEEK_END) != 0) {
    std::fclose(f);
    return nullptr;
  }
  long size = std::ftell(f);
  std::fseek(f, 0, SEEK_SET);
  if (size < 0) {
    std::fclose(f);
    return nullptr;
  }
  return std::make_unique<PlainFileStream>(f, size);
}

bool servedByOpener(const std::string& path) {
  AssetOpener opener;
  {
    std::lock_guard<std::mutex> g(openerLock());
    opener = openerSlot();
  }
  return opener && opener(path) != nullptr;
}

std::unique_ptr<AssetStream> openAsset(const std::string& path) {
  AssetOpener opener;
  {
    std::lock_guard<std::mutex> g(openerLock());
    opener = openerSlot();
  }
  if (opener) {
    if (auto s = opener(path)) {
      if (dynamic_cast<RefusedAsset*>(s.get())) return nullptr;
      return s;
    }
  }
  return openPlainFile(path);
}

bool readAsset(const std::string& path, std::vector<std::uint8_t>& out) {
  auto s = openAsset(path);
  if (!s) return false;
  out.resize(static_cast<std::size_t>(s->size()));
  std::size_t got = out.empty() ? 0 : s->read(out.data(), out.size());
  if (got != out.size()) {
    out.clear();
    return false;
  }
  return true;
}

}  // namespace platform
