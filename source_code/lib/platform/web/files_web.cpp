// A page's files are those the page hands the game before main (zvezdolov_file), in the game's
// memory: the settings, shipped or the player's from the browser's storage. Nothing outside the
// game's folder exists, and nothing is ever copied there.

#include "lib/platform/files.hpp"
#include "lib/platform/web/memory_files.hpp"
#include "lib/platform/web/page.hpp"

namespace fs = std::filesystem;

namespace lib::platform {

FileKind kind_of(const fs::path& path) {
  return page::memory_files().kind_of(platform::absolute(path));
}

std::optional<std::string> read_file(const fs::path& file) {
  const std::string* contents = page::memory_files().find(platform::absolute(file));
  return contents ? std::optional(*contents) : std::nullopt;
}

std::vector<fs::path> folder_entries(const fs::path& folder) {
  return page::memory_files().entries(platform::absolute(folder));
}

void remove_file(const fs::path& file) {
  page::memory_files().remove(platform::absolute(file));
}

std::error_code copy_file(const fs::path&, const fs::path&) {
  return std::make_error_code(std::errc::function_not_supported);
}

/// A page's files are handed over or saved whole, so none is ever left over from a save; their
/// times are not kept.
std::optional<std::chrono::seconds> time_since_written(const fs::path&) {
  return std::nullopt;
}

fs::path absolute(const fs::path& path) {
  return working_folder() / path;
}

fs::path canonical(const fs::path& path) {
  return platform::absolute(path).lexically_normal();
}

fs::path working_folder() {
  return page::GAME_DIR;
}

}  // namespace lib::platform
