#pragma once

#include <filesystem>
#include <string>

namespace lib {

/// What --help prints: the flags, the settings file in use and the file about the symbols.
std::string usage(const std::filesystem::path& settings_path,
                  const std::filesystem::path& readme_path);

/// What --version prints.
std::string version();

}  // namespace lib
