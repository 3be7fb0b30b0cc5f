#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace lib {

/// The pair the rules text shows for the whole run; start-up is its only writer.
inline std::string CUP_SYMBOL;
inline std::string STAR_SYMBOL;

/// What an installer leaves beside the game to say that the settings.json there are the shipped
/// defaults of a game installed for every player, not the settings of a portable copy.
inline constexpr std::string_view INSTALLED_MARK = "installed.txt";

/// Whether `folder` keeps a portable copy's settings: it holds settings.json and no INSTALLED_MARK.
bool holds_portable_settings(const std::filesystem::path& folder);

/// Gives the player's folder `user` a copy of the installed settings file, making the folder
/// where it is missing. The copy is written as a save is, so that a start cut short leaves no
/// settings.json rather than part of one; a settings.json already there, another start's copy or
/// the player's own, is kept, and the copy counts as done. Throws SettingsError when it fails.
void seed_settings(const std::filesystem::path& user, const std::filesystem::path& installed);

/// Where the settings live: $ZVEZDOLOV_DATA_DIR; else the executable's folder when it holds a
/// portable copy's settings; else the player's own folder, seeded from the installed copy on first
/// use; else the current folder. Throws SettingsError when the seeding fails. Without `create` the
/// player's folder is only named, never made: where the settings are or will be.
std::filesystem::path data_directory(bool create = true);

/// The data directory, found at the first call, joined with `relative_path`.
std::filesystem::path resource_path(const std::filesystem::path& relative_path);

/// The file that explains the symbols: beside the settings in `data`, else the installed one.
std::filesystem::path readme_path(const std::filesystem::path& data);

/// Everything that must hold before the first screen: the settings, the captured symbols and the
/// colour switch, and the simple symbols where the console cannot show emoji. Throws
/// SettingsError when the file cannot be used.
void start_up(const std::filesystem::path& settings_path);

}  // namespace lib
