#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace lib {

/// Code points in UTF-8 text: every byte that can start a character counts once.
std::size_t length(std::string_view text);
/// The first `count` code points.
std::string first_chars(std::string_view text, std::size_t count);
/// Lower-cases every letter of any script; bytes that are not valid UTF-8 stay as they are.
std::string to_lower(std::string_view text);
/// Strips Unicode white space at both ends.
std::string trim(std::string_view text);
/// The code points of valid UTF-8, nothing for anything else.
std::optional<std::u32string> decode(std::string_view text);
bool is_letter(char32_t c);

/// A path as UTF-8 text for messages, whatever the system's own encoding of paths.
std::string path_text(const std::filesystem::path& path);
/// UTF-8 text, such as an environment variable, as a path, whatever the system's own encoding.
std::filesystem::path text_path(std::string_view text);

}  // namespace lib
