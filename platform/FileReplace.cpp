#include "platform/FileReplace.h"

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <mutex>

namespace platform {

namespace {

// Under a file size limit the kernel sends SIGXFSZ, which would end the
// process in the middle of a save. Ignored, the write fails with EFBIG and
// is reported like a full disk.
void ignoreFileSizeSignal() {
  static std::once_flag once;
  std::call_once(once, [] { std::signal(SIGXFSZ, SIG_IGN); });
}

std::string describe(const std::string& name, int error) {
  return name + ": " + (error ? std::strerror(error) : "write failed");
}

}  // namespace

int createUniqueFile(int dirFd, const std::string& prefix, std::string& name) {
  static std::atomic<unsigned> counter{0};
  for (int attempt = 0; attempt < 100; ++attempt) {
    timespec ts{};
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    const long long now = ts.tv_sec * 1000000000LL + ts.tv_nsec;
    const unsigned long long mix =
        static_cast<unsigned long long>(now) * 2654435761u ^ (static_cast<unsigned long long>(::getpid()) << 20) ^
        counter.fetch_add(1);
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, ".%08llx", mix & 0xFFFFFFFFull);
    name = prefix + suffix;
    int fd = ::openat(dirFd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

std::string replaceFileAt(int dirFd, const std::string& name, std::string_view bytes,
                          const ReplaceOptions& options) {
  ignoreFileSizeSignal();
  std::string temp;
  const int fd = createUniqueFile(dirFd, name + ".tmp", temp);
  if (fd < 0) return describe(name + ".tmp", errno);
  std::FILE* f = ::fdopen(fd, "wb");
  if (!f) {
    const int error = errno;
    ::close(fd);
    ::unlinkat(dirFd, temp.c_str(), 0);
    return describe(temp, error);
  }
  std::string reason;
  errno = 0;
  // An empty file has nothing to write (and its bytes may have no address).
  const std::size_t written = bytes.empty()    ? 0
                              : options.writer ? options.writer(bytes.data(), bytes.size(), f)
                                               : std::fwrite(bytes.data(), 1, bytes.size(), f);
  if (written != bytes.size())
    reason = describe(temp, errno);
  else if (std::fflush(f) != 0 || (options.durable && ::fsync(fd) != 0))
    reason = describe(temp, errno);
  if (std::fclose(f) != 0 && reason.empty()) reason = describe(temp, errno);
  // renameat replaces a link under the final name itself, never its target.
  if (reason.empty() && ::renameat(dirFd, temp.c_str(), dirFd, name.c_str()) != 0) reason = describe(name, errno);
  if (!reason.empty()) ::unlinkat(dirFd, temp.c_str(), 0);
  return reason;
}

std::string replaceFile(const std::string& path, std::string_view bytes, const ReplaceOptions& options) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return replaceFileAt(AT_FDCWD, path, bytes, options);
  const std::string dir = slash == 0 ? "/" : path.substr(0, slash);
  const int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd < 0) return describe(dir, errno);
  std::string reason = replaceFileAt(dirFd, path.substr(slash + 1), bytes, options);
  ::close(dirFd);
  if (!reason.empty()) reason = path.substr(0, slash + 1) + reason;
  return reason;
}

}  // namespace platform
