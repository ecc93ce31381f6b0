// qzpack: packs a folder into a packed archive, lists one, extracts one.
//   qzpack pack DIR OUT.qz [--version 1..6] [--no-key] [--store]
//   qzpack list ARCHIVE [--no-key]
//   qzpack extract ARCHIVE DIR [--no-key]
// Names are kept as the bytes they are on disk (CP932 for the game's files);
// list shows them as UTF-8.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "BuildSettings.h"
#include "data/qz/QzArchive.h"
#include "data/qz/QzWriter.h"
#include "platform/Encoding.h"

namespace {

int usage() {
  std::fprintf(stderr,
               "usage: qzpack pack DIR OUT.qz [--version 1..6] [--no-key] [--store]\n"
               "       qzpack list ARCHIVE [--no-key]\n"
               "       qzpack extract ARCHIVE DIR [--no-key]\n");
  return 2;
}

bool writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::string tmp = path + ".tmp";
  std::FILE* f = std::fopen(tmp.c_str(), "wb");
  if (!f) return false;
  bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  ok = std::fclose(f) == 0 && ok;
  if (ok) ok = std::rename(tmp.c_str(), path.c_str()) == 0;
  if (!ok) std::remove(tmp.c_str());
  return ok;
}

std::shared_ptr<qz::Archive> openArchive(const std::string& path, bool noKey) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    std::fprintf(stderr, "qzpack: cannot open %s\n", path.c_str());
    return nullptr;
  }
  auto a = qz::Archive::open(fd, path, qz::makeKey(noKey ? nullptr : settings::QZ_KEY_STRING));
  if (!a)
    std::fprintf(stderr, "qzpack: %s is not a readable archive (damaged, or another key)\n", path.c_str());
  return a;
}

int pack(const std::vector<std::string>& args) {
  if (args.size() < 2) return usage();
  qz::PackOptions opt;
  opt.key = qz::makeKey(settings::QZ_KEY_STRING);
  for (std::size_t i = 2; i < args.size(); ++i) {
    if (args[i] == "--no-key") {
      opt.key = qz::makeKey(nullptr);
    } else if (args[i] == "--store") {
      opt.store = true;
    } else if (args[i] == "--version" && i + 1 < args.size()) {
      opt.version = std::atoi(args[++i].c_str());
      if (opt.version < 1 || opt.version > qz::kMaxVersion) return usage();
    } else {
      return usage();
    }
  }
  qz::PackNode root;
  std::string error;
  std::vector<std::uint8_t> bytes;
  if (!qz::readTree(args[0], root, error) || !qz::buildArchive(root, opt, bytes, error)) {
    std::fprintf(stderr, "qzpack: %s\n", error.c_str());
    return 1;
  }
  if (!writeFile(args[1], bytes)) {
    std::fprintf(stderr, "qzpack: cannot write %s\n", args[1].c_str());
    return 1;
  }
  return 0;
}

int list(const std::vector<std::string>& args) {
  if (args.empty() || (args.size() == 2 && args[1] != "--no-key") || args.size() > 2) return usage();
  auto a = openArchive(args[0], args.size() == 2);
  if (!a) return 1;
  bool ok = a->walk([&](const std::string& path, const qz::Entry& e) {
    std::string shown = platform::cp932ToUtf8(path);
    if (e.isDirectory())
      std::printf("%s/\n", shown.c_str());
    else if (e.compressed())
      std::printf("%s\t%llu\tcompressed %llu\n", shown.c_str(), static_cast<unsigned long long>(e.dataSize),
                  static_cast<unsigned long long>(e.storedSize));
    else
      std::printf("%s\t%llu\tstored\n", shown.c_str(), static_cast<unsigned long long>(e.dataSize));
    return true;
  });
  if (!ok) {
    std::fprintf(stderr, "qzpack: %s is damaged\n", args[0].c_str());
    return 1;
  }
  return 0;
}

int extract(const std::vector<std::string>& args) {
  if (args.size() < 2 || (args.size() == 3 && args[2] != "--no-key") || args.size() > 3) return usage();
  auto a = openArchive(args[0], args.size() == 3);
  if (!a) return 1;
  const std::string& outDir = args[1];
  ::mkdir(outDir.c_str(), 0755);
  // A walk stopped by the visitor still counts as a whole walk, so the
  // visitor keeps its own failure for the exit code.
  bool failed = false;
  auto stop = [&failed](const char* what, const std::string& shown) {
    std::fprintf(stderr, "qzpack: %s %s\n", what, shown.c_str());
    failed = true;
    return false;
  };
  const bool walked = a->walk([&](const std::string& path, const qz::Entry& e) {
    // Names come from the archive: one that is not a single plain component
    // ("..", or holding '/') would be written outside DIR.
    std::string name;
    if (!a->entryName(e, name) || name.empty() || name == "." || name == ".." ||
        name.find('/') != std::string::npos)
      return stop("refused entry name", platform::cp932ToUtf8(path));
    std::string target = outDir + "/" + path;
    if (e.isDirectory()) {
      if (::mkdir(target.c_str(), 0755) != 0 && errno != EEXIST) return stop("cannot make", target);
      return true;
    }
    std::vector<std::uint8_t> bytes;
    if (!a->readWhole(e, bytes)) return stop("damaged entry", platform::cp932ToUtf8(path));
    if (!writeFile(target, bytes)) return stop("cannot write", target);
    return true;
  });
  if (!walked) std::fprintf(stderr, "qzpack: %s: damaged tables\n", args[0].c_str());
  return walked && !failed ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return usage();
  std::string cmd = argv[1];
  std::vector<std::string> args(argv + 2, argv + argc);
  if (cmd == "pack") return pack(args);
  if (cmd == "list") return list(args);
  if (cmd == "extract") return extract(args);
  return usage();
}
