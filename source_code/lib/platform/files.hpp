#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

/// What the game does with files besides writing its settings (platform.hpp's replace_file and
/// create_file): on a system, on its file system; on a web page, on the files the page hands the
/// game before it starts, which is all a page has (the game is then built without Emscripten's
/// file system).
namespace lib::platform {

enum class FileKind { none, file, folder, other };

/// What is at `path`; `none` also when that cannot be told.
FileKind kind_of(const std::filesystem::path& path);

/// A file's whole contents; nothing when it cannot be read.
std::optional<std::string> read_file(const std::filesystem::path& file);

/// What a folder holds, as paths under it; nothing when it cannot be listed.
std::vector<std::filesystem::path> folder_entries(const std::filesystem::path& folder);

/// Removes a file where it can: a file that stays is left for the next try.
void remove_file(const std::filesystem::path& file);

/// Copies the file `from` to `to` as platform.hpp's create_file writes, making `to`'s folders
/// first where they are missing. A file already at `to` is kept, and that is no error.
std::error_code copy_file(const std::filesystem::path& from, const std::filesystem::path& to);

/// How long ago the file was last written; nothing when that cannot be told.
std::optional<std::chrono::seconds> time_since_written(const std::filesystem::path& file);

/// `path` taken from the folder the game was started in, unless it is absolute already.
std::filesystem::path absolute(const std::filesystem::path& path);

/// `path` with its links, "." and ".." resolved as far as it exists.
std::filesystem::path canonical(const std::filesystem::path& path);

/// The folder the game was started in.
std::filesystem::path working_folder();

}  // namespace lib::platform
