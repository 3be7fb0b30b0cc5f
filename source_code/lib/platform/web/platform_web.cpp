// The game on a web page. Its files live in the game's memory (files_web.cpp), in the game's
// folder, where the page puts the shipped settings (or the player's, from the browser's storage)
// before the game starts; every save goes to the browser's storage first (page::store), which
// answers whether it was kept.

#include <algorithm>
#include <cerrno>
#include <string>
#include <system_error>

#include "lib/platform/files.hpp"
#include "lib/platform/platform.hpp"
#include "lib/platform/web/memory_files.hpp"
#include "lib/platform/web/page.hpp"

namespace {

[[noreturn]] void fail(int error, const char* what) {
  throw std::system_error(error, std::generic_category(), what);
}

}  // namespace

namespace lib::platform {

std::vector<std::string> arguments(int argc, char** argv) {
  return std::vector<std::string>(argv + std::min(argc, 1), argv + argc);
}

std::optional<std::filesystem::path> executable_dir() {
  return std::filesystem::path(page::GAME_DIR);
}

/// A page has no environment: the address carries the flags instead.
std::optional<std::string> environment(const char*) {
  return std::nullopt;
}

/// The player's settings are the page's own, in the game's folder.
std::optional<std::filesystem::path> user_config_dir() {
  return std::nullopt;
}

bool console_shows_emoji() {
  return true;
}

std::string_view line_end() {
  return "\n";
}

void replace_file(const std::filesystem::path& target, std::string_view contents) {
  // The browser's storage is what outlives the page; it takes the whole file in one step, so a
  // reload or a closed tab leaves either the old file or the new one there.
  if (!page::store(target.c_str(), contents)) {
    fail(EIO, "store");
  }
  // The copy in the game's memory is the one the game reads back.
  page::memory_files().put(platform::absolute(target), contents);
}

bool create_file(const std::filesystem::path& target, std::string_view contents) {
  // The game's memory has one writer, on one thread: nothing can appear between the look and
  // the save.
  if (platform::kind_of(target) != FileKind::none) {
    return false;
  }
  replace_file(target, contents);
  return true;
}

}  // namespace lib::platform
