#include "lib/platform/posix/posix_extensions.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <string>
#include <system_error>

#if ZVEZDOLOV_HAVE_PR_SET_TIMERSLACK
#include <sys/prctl.h>
#endif
#if ZVEZDOLOV_HAVE_NSGETEXECUTABLEPATH
#include <mach-o/dyld.h>
#endif
#if ZVEZDOLOV_HAVE_KERN_PROC_PATHNAME
#include <sys/types.h>
// After sys/types.h, which it needs.
#include <sys/sysctl.h>
#endif

namespace lib::platform {
namespace {

[[maybe_unused]] std::optional<std::filesystem::path> resolved(const std::string& path) {
  std::error_code error;
  const std::filesystem::path real = std::filesystem::canonical(path, error);
  if (error) {
    return std::nullopt;
  }
  return real;
}

}  // namespace

std::optional<std::filesystem::path> system_executable_path() {
#if ZVEZDOLOV_HAVE_PROC_SELF_EXE
  return resolved("/proc/self/exe");
#elif ZVEZDOLOV_HAVE_NSGETEXECUTABLEPATH
  std::uint32_t size = 0;
  _NSGetExecutablePath(nullptr, &size);
  std::string path(size, '\0');
  if (_NSGetExecutablePath(path.data(), &size) != 0) {
    return std::nullopt;
  }
  return resolved(path.c_str());
#elif ZVEZDOLOV_HAVE_KERN_PROC_PATHNAME
#if defined(__NetBSD__)
  int name[] = {CTL_KERN, KERN_PROC_ARGS, -1, KERN_PROC_PATHNAME};
#else
  int name[] = {CTL_KERN, KERN_PROC, KERN_PROC_PATHNAME, -1};
#endif
  std::size_t size = 0;
  if (::sysctl(name, 4, nullptr, &size, nullptr, 0) != 0 || size == 0) {
    return std::nullopt;
  }
  std::string path(size, '\0');
  if (::sysctl(name, 4, path.data(), &size, nullptr, 0) != 0) {
    return std::nullopt;
  }
  return resolved(path.c_str());
#else
  return std::nullopt;
#endif
}

void tighten_timer_slack() {
#if ZVEZDOLOV_HAVE_PR_SET_TIMERSLACK
  // Pauses are the game's timing; Linux's default 50 µs of slack on every wake-up would add up
  // over the frames of a round.
  ::prctl(PR_SET_TIMERSLACK, 1UL);
#endif
}

bool flush_to_disk(int fd) {
#if ZVEZDOLOV_HAVE_F_FULLFSYNC
  // On macOS fsync only hands the data to the drive, which may keep it in its cache through a
  // power cut; F_FULLFSYNC waits until it is written. Only a file system that does not know it
  // gets fsync instead: any other failure is the save's.
  if (::fcntl(fd, F_FULLFSYNC) == 0) {
    return true;
  }
  if (errno != ENOTSUP && errno != EINVAL && errno != ENOTTY) {
    return false;
  }
#endif
  return ::fsync(fd) == 0;
}

bool rename_unless_taken(const char* from, const char* to) {
#if ZVEZDOLOV_HAVE_RENAMEAT2
  if (::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) {
    return true;
  }
  // A kernel or file system that cannot says so; any other failure is the rename's own.
  if (errno != EINVAL && errno != ENOSYS) {
    return false;
  }
#endif
  // A second name for a file is only made where no file has it.
  if (::link(from, to) == 0) {
    ::unlink(from);
    return true;
  }
  constexpr int NO_LINKS[] = {EPERM, ENOTSUP, EOPNOTSUPP, ENOSYS};
  if (std::find(std::begin(NO_LINKS), std::end(NO_LINKS), errno) == std::end(NO_LINKS)) {
    return false;
  }
  // A file system without links (FAT, some network shares): a look, then the rename.
  struct stat taken {};
  if (::lstat(to, &taken) == 0) {
    errno = EEXIST;
    return false;
  }
  return ::rename(from, to) == 0;
}

}  // namespace lib::platform
