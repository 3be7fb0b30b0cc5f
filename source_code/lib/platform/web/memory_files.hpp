#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "lib/platform/files.hpp"

namespace lib::page {

/// Files kept in the game's memory, by absolute path: what the page hands the game before main,
/// and what the game saves while it runs. Folders are only the paths of what they hold, as on a
/// page nothing else needs them.
class MemoryFiles {
 public:
  /// Puts a file at `path`, in place of any file there.
  void put(const std::filesystem::path& path, std::string_view contents);
  /// The file at `path`, if there is one.
  const std::string* find(const std::filesystem::path& path) const;
  platform::FileKind kind_of(const std::filesystem::path& path) const;
  /// The files and folders right under `folder`.
  std::vector<std::filesystem::path> entries(const std::filesystem::path& folder) const;
  void remove(const std::filesystem::path& path);

 private:
  std::map<std::string, std::string, std::less<>> files_;
};

/// The game's files on the page.
MemoryFiles& memory_files();

}  // namespace lib::page
