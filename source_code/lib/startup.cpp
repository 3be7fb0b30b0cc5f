#include "startup.hpp"

#include "../color_class.hpp"
#include "args.hpp"
#include "platform.hpp"
#include "settings.hpp"

namespace lib {
namespace {

std::filesystem::path data_directory() {
  if (std::optional<std::string> dir = platform::environment("ZVEZDOLOV_DATA_DIR");
      dir && !dir->empty()) {
    return std::filesystem::absolute(*dir);
  }
  if (std::optional<std::filesystem::path> dir = platform::executable_dir()) {
    std::error_code error;
    if (std::filesystem::exists(*dir / "settings.json", error)) {
      return *dir;
    }
  }
  return std::filesystem::current_path();
}

/// A save killed part-way leaves its temporary file behind; it is of no use to anyone.
void remove_stale_temporaries(const std::filesystem::path& settings) {
  const std::string prefix = settings.filename().string() + std::string(platform::TEMPORARY_SUFFIX);
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(settings.parent_path(), error)) {
    if (entry.path().filename().string().starts_with(prefix)) {
      std::filesystem::remove(entry.path(), error);
    }
  }
}

}  // namespace

std::filesystem::path resource_path(const std::filesystem::path& relative_path) {
  static const std::filesystem::path base = data_directory();
  return base / relative_path;
}

void start_up(const std::filesystem::path& path, const std::vector<std::string>& arguments) {
  set_command_line(arguments);
  system = platform::os_name();
  remove_stale_temporaries(path);
  Settings::load(path);
  std::tie(CUP_SYMBOL, STAR_SYMBOL) = Settings::require_symbols();
  color_class::Color::DE_COLOR = !Settings::get_color();
  if (system == WINDOWS) {
    try {
      Settings::set_simple(true);
    } catch (const std::system_error& error) {
      throw SettingsError("Не удалось сохранить настройки в файл \"" + path.string() +
                          "\": " + error.code().message());
    }
  }
}

}  // namespace lib
