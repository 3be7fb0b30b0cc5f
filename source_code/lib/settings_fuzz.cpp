// Any bytes as settings.json: either they load, or start-up refuses them with its message.
// Whatever loads survives a save and a second load unchanged.

#include <unistd.h>
#include <cstdint>
#include <cstdlib>
#include <fstream>

#include "lib/settings.hpp"
#include "lib/startup.hpp"

namespace {

const std::filesystem::path& folder() {
  static const std::filesystem::path dir = [] {
    const auto path = std::filesystem::temp_directory_path() /
                      ("zvezdolov-settings-fuzz-" + std::to_string(::getpid()));
    std::filesystem::create_directories(path);
    return path;
  }();
  return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::filesystem::path file = folder() / "settings.json";
  std::ofstream(file, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  try {
    lib::start_up(file);
  } catch (const lib::SettingsError& error) {
    if (std::string_view(error.what()).find("settings.json") == std::string_view::npos) {
      std::abort();
    }
    return 0;
  }
  const lib::json loaded = lib::Settings::DATA;
  lib::Settings::save_settings();
  lib::Settings::load(file);
  if (lib::Settings::DATA != loaded || lib::Settings::DATA.dump() != loaded.dump()) {
    std::abort();
  }
  // The getters must cope with whatever the file held.
  lib::Settings::get_speed();
  lib::Settings::get_symbols();
  lib::Settings::get_animation();
  return 0;
}
