#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace lib::platform {

/// The program a shell started for `argv0`, links resolved: a name with a slash is a path from
/// `start_dir`, the folder the program started in; a bare name is the first executable file of
/// that name in the folders of `search_path` (separated by colons, an empty one standing for
/// `start_dir`). Nothing when no executable file matches.
std::optional<std::filesystem::path> find_program(std::string_view argv0,
                                                  std::string_view search_path,
                                                  const std::filesystem::path& start_dir);

}  // namespace lib::platform
