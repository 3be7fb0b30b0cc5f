#include "lib/platform/posix/program_search_posix.hpp"

#include <unistd.h>

#include <string>
#include <system_error>

namespace lib::platform {
namespace {

std::optional<std::filesystem::path> executable(const std::filesystem::path& candidate) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(candidate, error) ||
      ::access(candidate.c_str(), X_OK) != 0) {
    return std::nullopt;
  }
  std::filesystem::path real = std::filesystem::canonical(candidate, error);
  return error ? std::nullopt : std::optional(std::move(real));
}

}  // namespace

std::optional<std::filesystem::path> find_program(std::string_view argv0,
                                                  std::string_view search_path,
                                                  const std::filesystem::path& start_dir) {
  if (argv0.empty()) {
    return std::nullopt;
  }
  if (argv0.find('/') != std::string_view::npos) {
    return executable(start_dir / std::string(argv0));
  }
  while (true) {
    const std::size_t colon = search_path.find(':');
    const std::string_view folder = search_path.substr(0, colon);
    const std::filesystem::path base = folder.empty() ? start_dir : std::filesystem::path(folder);
    if (auto found = executable(start_dir / base / std::string(argv0))) {
      return found;
    }
    if (colon == std::string_view::npos) {
      return std::nullopt;
    }
    search_path.remove_prefix(colon + 1);
  }
}

}  // namespace lib::platform
