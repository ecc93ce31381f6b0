// qzpack: packs a folder into a packed archive, lists one, extracts one.
//   qzpack pack DIR OUT.qz [--version 1..6] [--no-key] [--store]
//   qzpack list ARCHIVE [--no-key]
//   qzpack extract ARCHIVE DIR [--no-key]
//   qzpack --help | --version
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
#include <string_view>
#include <utility>
#include <vector>

#include "BuildSettings.h"
#include "core/CommandLine.h"
#include "data/qz/QzArchive.h"
#include "data/qz/QzWriter.h"
#include "platform/Encoding.h"
#include "platform/FileReplace.h"

namespace {

const char* const kUsage =
    "Usage: qzpack pack DIR OUT.qz [--version 1..6] [--no-key] [--store]\n"
    "       qzpack list ARCHIVE [--no-key]\n"
    "       qzpack extract ARCHIVE DIR [--no-key]\n"
    "       qzpack --help | --version\n"
    "Packs a folder of a game root (image/, sound/, ...) into a packed archive\n"
    "the game reads in its place, lists one or extracts one. pack's --version\n"
    "is the archive's format version; --no-key leaves it unscrambled, --store\n"
    "uncompressed.\n"
    "Exit status: 0 done, 1 a file cannot be read or written, 2 a bad command\n"
    "line.\n";

int usage() {
  std::fputs(kUsage, stderr);
  return 2;
}

bool writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  const std::string reason =
      platform::replaceFile(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  if (!reason.empty()) std::fprintf(stderr, "qzpack: %s\n", reason.c_str());
  return reason.empty();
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

// The open folders from the target down to the folder of the entry being
// written. Every folder below the target is opened without following links,
// so a link planted in the target (or one the archive's own names would make
// us walk into) never takes a file outside it.
class FolderStack {
 public:
  ~FolderStack() {
    for (auto& f : open_) ::close(f.second);
  }
  bool openRoot(const std::string& dir) {
    ::mkdir(dir.c_str(), 0755);
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    open_.emplace_back("", fd);
    return true;
  }
  // The folder `path` names; it must be the root or one opened before.
  int folder(const std::string& path) {
    while (open_.size() > 1 && open_.back().first != path) {
      ::close(open_.back().second);
      open_.pop_back();
    }
    return open_.back().first == path ? open_.back().second : -1;
  }
  // Makes (or finds) the folder `name` in `parent` and opens it. Answers an
  // error text, empty on success.
  std::string enter(int parent, const std::string& path, const std::string& name) {
    if (::mkdirat(parent, name.c_str(), 0755) != 0 && errno != EEXIST) return "cannot make";
    struct stat st;
    if (::fstatat(parent, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode))
      return "refused link";
    const int fd = ::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return errno == ELOOP ? "refused link" : "cannot make";
    open_.emplace_back(path, fd);
    return {};
  }

 private:
  std::vector<std::pair<std::string, int>> open_;
};

int extract(const std::vector<std::string>& args) {
  if (args.size() < 2 || (args.size() == 3 && args[2] != "--no-key") || args.size() > 3) return usage();
  auto a = openArchive(args[0], args.size() == 3);
  if (!a) return 1;
  const std::string& outDir = args[1];
  FolderStack folders;
  if (!folders.openRoot(outDir)) {
    std::fprintf(stderr, "qzpack: cannot make %s\n", outDir.c_str());
    return 1;
  }
  // A walk stopped by the visitor still counts as a whole walk, so the
  // visitor keeps its own failure for the exit code.
  bool failed = false;
  auto stop = [&failed](const std::string& what, const std::string& shown) {
    std::fprintf(stderr, "qzpack: %s %s\n", what.c_str(), shown.c_str());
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
    const std::string parentPath = path.size() > name.size() ? path.substr(0, path.size() - name.size() - 1) : "";
    const std::string shown = platform::cp932ToUtf8(outDir + "/" + path);
    const int parent = folders.folder(parentPath);
    if (parent < 0) return stop("cannot make", shown);
    if (e.isDirectory()) {
      const std::string error = folders.enter(parent, path, name);
      return error.empty() ? true : stop(error, shown);
    }
    std::vector<std::uint8_t> bytes;
    if (!a->readWhole(e, bytes)) return stop("damaged entry", platform::cp932ToUtf8(path));
    platform::ReplaceOptions quick;
    quick.durable = false;  // a whole tree: the disk syncs it in its own time
    const std::string reason = platform::replaceFileAt(
        parent, name, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), quick);
    if (!reason.empty()) return stop("cannot write", shown + " (" + platform::cp932ToUtf8(reason) + ")");
    return true;
  });
  if (!walked) std::fprintf(stderr, "qzpack: %s: damaged tables\n", args[0].c_str());
  return walked && !failed ? 0 : 1;
}

int run(int argc, char** argv) {
  std::string why;
  switch (cli::standardOption(std::vector<std::string>(argv + 1, argv + argc), why)) {
    case cli::StandardOption::Help:
      std::fputs(kUsage, stdout);
      return 0;
    case cli::StandardOption::Version:
      std::printf("%s\n", cli::versionLine("qzpack").c_str());
      return 0;
    case cli::StandardOption::None:
      break;
  }
  // pack's own --version (the archive's format) follows the command.
  if (!why.empty() && !(argc > 1 && std::string(argv[1]) == "pack")) {
    std::fprintf(stderr, "qzpack: %s\n", why.c_str());
    return usage();
  }
  if (argc < 2) return usage();
  std::string cmd = argv[1];
  std::vector<std::string> args(argv + 2, argv + argc);
  if (cmd == "pack") return pack(args);
  if (cmd == "list") return list(args);
  if (cmd == "extract") return extract(args);
  return usage();
}

}  // namespace

int main(int argc, char** argv) { return cli::finishOutput("qzpack", run(argc, argv)); }
