// The files of a system with a file system, through the standard library, which speaks each
// system's own (POSIX and Windows alike).

#include <fstream>
#include <iterator>

#include "lib/platform/files.hpp"
#include "lib/platform/platform.hpp"

namespace fs = std::filesystem;

namespace lib::platform {

FileKind kind_of(const fs::path& path) {
  std::error_code error;
  switch (fs::status(path, error).type()) {
    case fs::file_type::none:
    case fs::file_type::not_found:
      return FileKind::none;
    case fs::file_type::regular:
      return FileKind::file;
    case fs::file_type::directory:
      return FileKind::folder;
    default:
      return FileKind::other;
  }
}

std::optional<std::string> read_file(const fs::path& file) {
  std::ifstream stream(file, std::ios::binary);
  std::string contents{std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
  if (!stream || stream.bad()) {
    return std::nullopt;
  }
  return contents;
}

std::vector<fs::path> folder_entries(const fs::path& folder) {
  std::vector<fs::path> entries;
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
    entries.push_back(entry.path());
  }
  return entries;
}

void remove_file(const fs::path& file) {
  std::error_code error;
  fs::remove(file, error);
}

std::error_code copy_file(const fs::path& from, const fs::path& to) {
  std::error_code error;
  fs::create_directories(to.parent_path(), error);
  if (error) {
    return error;
  }
  const std::optional<std::string> contents = read_file(from);
  if (!contents) {
    return std::make_error_code(kind_of(from) == FileKind::none
                                    ? std::errc::no_such_file_or_directory
                                    : std::errc::io_error);
  }
  try {
    create_file(to, *contents);
  } catch (const std::system_error& failure) {
    return failure.code();
  }
  return {};
}

std::optional<std::chrono::seconds> time_since_written(const fs::path& file) {
  std::error_code error;
  const fs::file_time_type written = fs::last_write_time(file, error);
  if (error) {
    return std::nullopt;
  }
  return std::chrono::duration_cast<std::chrono::seconds>(fs::file_time_type::clock::now() -
                                                          written);
}

fs::path absolute(const fs::path& path) {
  return fs::absolute(path);
}

fs::path canonical(const fs::path& path) {
  std::error_code error;
  return fs::weakly_canonical(path, error);
}

fs::path working_folder() {
  return fs::current_path();
}

}  // namespace lib::platform
