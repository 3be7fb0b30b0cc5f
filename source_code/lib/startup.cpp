#include "lib/startup.hpp"

#include "color_class.hpp"
#include "lib/output/unicode.hpp"
#include "lib/platform/files.hpp"
#include "lib/platform/platform.hpp"
#include "lib/settings.hpp"

#include <chrono>
#include <optional>

namespace lib {
namespace {

/// A save takes a moment; its temporary file is written all through it. One left alone longer
/// than this belongs to no save on its way.
constexpr std::chrono::minutes ABANDONED_AFTER{10};

/// A save killed part-way leaves its temporary file behind; it is of no use to anyone. A younger
/// one may be another game's save, about to take the settings' name.
void remove_abandoned_temporaries(const std::filesystem::path& settings) {
  const std::string prefix =
      path_text(settings.filename()) + std::string(platform::TEMPORARY_SUFFIX);
  for (const std::filesystem::path& entry : platform::folder_entries(settings.parent_path())) {
    if (!path_text(entry.filename()).starts_with(prefix)) {
      continue;
    }
    const std::optional<std::chrono::seconds> age = platform::time_since_written(entry);
    if (age && *age > ABANDONED_AFTER) {
      platform::remove_file(entry);
    }
  }
}

bool present(const std::filesystem::path& path) {
  return platform::kind_of(path) != platform::FileKind::none;
}

/// A file the game was installed with, found relative to the executable.
std::optional<std::filesystem::path> installed_file(std::string_view name) {
  const std::optional<std::filesystem::path> exe = platform::executable_dir();
  if (!exe) {
    return std::nullopt;
  }
  const std::filesystem::path file = *exe / ZVEZDOLOV_INSTALLED_DATA / name;
  if (platform::kind_of(file) != platform::FileKind::file) {
    return std::nullopt;
  }
  return platform::canonical(file);
}

}  // namespace

void seed_settings(const std::filesystem::path& user, const std::filesystem::path& installed) {
  if (const std::error_code error = platform::copy_file(installed, user / "settings.json")) {
    throw SettingsError::cannot_load(user / "settings.json",
                                     "не удалось создать его (" + error.message() + ")");
  }
}

bool holds_portable_settings(const std::filesystem::path& folder) {
  return present(folder / "settings.json") && !present(folder / INSTALLED_MARK);
}

std::filesystem::path data_directory(bool create) {
  if (std::optional<std::string> dir = platform::environment("ZVEZDOLOV_DATA_DIR");
      dir && !dir->empty()) {
    return platform::absolute(text_path(*dir));
  }
  const std::optional<std::filesystem::path> exe = platform::executable_dir();
  if (exe && holds_portable_settings(*exe)) {
    return *exe;
  }
  if (const std::optional<std::filesystem::path> user = platform::user_config_dir()) {
    if (present(*user / "settings.json")) {
      return *user;
    }
    if (const std::optional<std::filesystem::path> installed = installed_file("settings.json")) {
      if (create) {
        seed_settings(*user, *installed);
      }
      return *user;
    }
  }
  return platform::working_folder();
}

std::filesystem::path readme_path(const std::filesystem::path& data) {
  const std::filesystem::path beside = data / "readme.txt";
  if (!present(beside)) {
    return installed_file("readme.txt").value_or(beside);
  }
  return beside;
}

std::filesystem::path resource_path(const std::filesystem::path& relative_path) {
  // Found once: seeding the player's folder must not happen twice in a run.
  static const std::filesystem::path base = data_directory();
  return base / relative_path;
}

void start_up(const std::filesystem::path& path) {
  remove_abandoned_temporaries(path);
  Settings::load(path);
  std::tie(CUP_SYMBOL, STAR_SYMBOL) = Settings::require_symbols();
  color_class::Color::DE_COLOR = !Settings::get_color();
  if (!platform::console_shows_emoji()) {
    try {
      std::tie(CUP_SYMBOL, STAR_SYMBOL) = Settings::set_simple(true);
    } catch (const std::system_error& error) {
      throw SettingsError("Не удалось сохранить настройки в файл \"" + path_text(path) +
                          "\": " + error.code().message());
    }
  }
}

}  // namespace lib
