#pragma once

#include <unistd.h>

#include <cerrno>
#include <string_view>
#include <system_error>

/// What the POSIX files share for talking to file descriptors.
namespace lib::posix {

[[noreturn]] inline void fail(const char* what) {
  throw std::system_error(errno, std::generic_category(), what);
}

/// Writes every byte, resuming after signals; throws std::system_error on failure.
inline void write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) {
        continue;
      }
      fail("write");
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

}  // namespace lib::posix
