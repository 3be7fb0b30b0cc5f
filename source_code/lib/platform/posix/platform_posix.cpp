#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string>
#include <system_error>

#include "lib/platform/platform.hpp"
#include "lib/platform/posix/io_posix.hpp"
#include "lib/platform/posix/posix_extensions.hpp"
#include "lib/platform/posix/program_search_posix.hpp"

namespace lib::platform {
namespace {

using posix::fail;
using posix::write_all;

/// The mode of a settings file that had none before: its player's to change, everyone's to read.
constexpr mode_t NEW_FILE_MODE = 0644;

/// Closes and removes the temporary file unless the rename has taken it over.
class TemporaryFile {
 public:
  explicit TemporaryFile(const std::filesystem::path& target)
      : name_(target.string() + std::string(TEMPORARY_SUFFIX) + "XXXXXX") {
    fd_ = mkstemp(name_.data());
    if (fd_ < 0) {
      fail("mkstemp");
    }
  }
  ~TemporaryFile() {
    if (fd_ >= 0) {
      ::close(fd_);
    }
    if (!renamed_) {
      ::unlink(name_.c_str());
    }
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  /// Writes `contents` through to the disk with the file's mode, and closes the file.
  void write(std::string_view contents, mode_t mode) {
    ::fchmod(fd_, mode);
    write_all(fd_, contents);
    if (!flush_to_disk(fd_)) {
      fail("fsync");
    }
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) {
      fail("close");
    }
  }
  void rename_to(const std::filesystem::path& target) {
    if (::rename(name_.c_str(), target.c_str()) != 0) {
      fail("rename");
    }
    renamed_ = true;
  }
  /// False, the file left to the destructor, when `target` is there already.
  bool rename_unless_taken(const std::filesystem::path& target) {
    if (!platform::rename_unless_taken(name_.c_str(), target.c_str())) {
      if (errno == EEXIST) {
        return false;
      }
      fail("rename");
    }
    renamed_ = true;
    return true;
  }

 private:
  std::string name_;
  int fd_ = -1;
  bool renamed_ = false;
};

void sync_directory(const std::filesystem::path& directory) {
  const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

/// How the program was started, for finding it where the system cannot tell.
struct Invocation {
  std::string argv0;
  std::filesystem::path start_dir;
};

Invocation& invocation() {
  static Invocation started;
  return started;
}

/// The search path a shell uses when PATH is unset.
std::string default_search_path() {
  std::string path(::confstr(_CS_PATH, nullptr, 0), '\0');
  ::confstr(_CS_PATH, path.data(), path.size());
  return path.c_str();
}

}  // namespace

std::vector<std::string> arguments(int argc, char** argv) {
  if (argc > 0) {
    std::error_code error;
    invocation() = {argv[0], std::filesystem::current_path(error)};
  }
  return std::vector<std::string>(argv + std::min(argc, 1), argv + argc);
}

std::optional<std::filesystem::path> executable_dir() {
  std::optional<std::filesystem::path> self = system_executable_path();
  if (!self && !invocation().argv0.empty()) {
    const char* path = std::getenv("PATH");
    self = find_program(invocation().argv0, path ? path : default_search_path(),
                        invocation().start_dir);
  }
  return self ? std::optional(self->parent_path()) : std::nullopt;
}

std::optional<std::string> environment(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) {
    return std::nullopt;
  }
  return std::string(value);
}

std::optional<std::filesystem::path> user_config_dir() {
  const auto absolute = [](const char* name) -> std::optional<std::filesystem::path> {
    const std::optional<std::string> value = environment(name);
    if (!value || value->empty() || !std::filesystem::path(*value).is_absolute()) {
      return std::nullopt;
    }
    return std::filesystem::path(*value);
  };
  if (const auto config = absolute("XDG_CONFIG_HOME")) {
    return *config / "zvezdolov";
  }
  const auto home = absolute("HOME");
  return home ? std::optional(*home / ".config" / "zvezdolov") : std::nullopt;
}

bool console_shows_emoji() {
  return true;
}

std::string_view line_end() {
  return "\n";
}

void replace_file(const std::filesystem::path& target, std::string_view contents) {
  // Through a link the file it points to is replaced, not the link.
  std::error_code error;
  const std::filesystem::path real = std::filesystem::is_symlink(target, error)
                                         ? std::filesystem::weakly_canonical(target, error)
                                         : target;
  const std::filesystem::path destination = error ? target : real;

  // Renaming over a file only needs a writable folder; a file its owner made read-only must
  // stay as it is all the same.
  if (::access(destination.c_str(), W_OK) != 0 && errno != ENOENT) {
    fail("access");
  }
  TemporaryFile temporary(destination);
  struct stat old {};
  temporary.write(contents,
                  ::stat(destination.c_str(), &old) == 0 ? (old.st_mode & 07777) : NEW_FILE_MODE);
  temporary.rename_to(destination);
  sync_directory(destination.parent_path());
}

bool create_file(const std::filesystem::path& target, std::string_view contents) {
  TemporaryFile temporary(target);
  temporary.write(contents, NEW_FILE_MODE);
  if (!temporary.rename_unless_taken(target)) {
    return false;
  }
  sync_directory(target.parent_path());
  return true;
}

}  // namespace lib::platform
