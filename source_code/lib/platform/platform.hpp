#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// What differs between systems, apart from the terminal itself.
namespace lib::platform {

/// The command-line arguments after the program's name, as UTF-8 where the system can tell.
std::vector<std::string> arguments(int argc, char** argv);

/// The directory that holds the running executable, when the system can tell.
std::optional<std::filesystem::path> executable_dir();

/// The value of an environment variable; nothing when it is unset.
std::optional<std::string> environment(const char* name);

/// The player's own folder for the game's settings, for a game installed where players cannot
/// write; nothing when the system names no place for it.
std::optional<std::filesystem::path> user_config_dir();

/// Whether the system's console shows emoji; where it cannot, the game starts with the simple
/// symbols switched on.
bool console_shows_emoji();

/// The line end of text files on this system.
std::string_view line_end();

/// Replaces `target` with `contents` through a temporary file beside it, so that an interrupted
/// save leaves the complete old or the complete new file. Throws std::system_error and removes
/// the temporary file when any step fails.
void replace_file(const std::filesystem::path& target, std::string_view contents);

/// Writes `contents` as the new file `target` through a temporary file beside it, as
/// replace_file does, so that `target` is whole or missing whenever the game stops. A file at
/// `target` stays as it is, even one made while this runs: then false. Throws std::system_error
/// and removes the temporary file when any step fails.
bool create_file(const std::filesystem::path& target, std::string_view contents);

/// Temporary files of `replace_file` and `create_file` start with the target's name followed by
/// this.
inline constexpr std::string_view TEMPORARY_SUFFIX = ".tmp-";

}  // namespace lib::platform
