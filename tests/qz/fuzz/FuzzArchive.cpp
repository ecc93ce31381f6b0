// libFuzzer target: any byte string opened as a packed archive, every entry
// looked up and read; and the same bytes decoded as a compressed entry.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <vector>

#include "BuildSettings.h"
#include "data/qz/QzArchive.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The coded stream alone, with the output size its header claims (capped).
  if (size >= qz::kCompressedHeaderSize) {
    std::size_t claimed = static_cast<std::size_t>(qz::getLE(data, 4));
    std::vector<std::uint8_t> out(claimed < (1u << 16) ? claimed : (1u << 16));
    qz::decompress(data, size, out.data(), out.size());
  }

  int fd = ::memfd_create("qz", MFD_CLOEXEC);
  if (fd < 0) return 0;
  if (size > 0 && ::write(fd, data, size) != static_cast<ssize_t>(size)) {
    ::close(fd);
    return 0;
  }
  auto a = qz::Archive::open(fd, "fuzz", qz::makeKey(settings::QZ_KEY_STRING));
  if (!a) return 0;
  a->walk([&](const std::string& path, const qz::Entry& e) {
    qz::Entry found;
    if (a->findFile(path, found)) {
      std::vector<std::uint8_t> whole;
      a->readWhole(found, whole);
      if (!found.compressed() && a->dataValid(found)) {
        std::uint8_t buf[37];
        for (std::uint64_t pos = 0; pos < found.dataSize && pos < 4096; pos += 29)
          a->readStored(found, pos, buf, sizeof buf);
      }
    }
    std::uint64_t d;
    if (e.isDirectory()) a->findDirectory(path + "/../" + path + "/.", d);
    std::string name;
    a->entryName(e, name);
    return true;
  });
  return 0;
}
