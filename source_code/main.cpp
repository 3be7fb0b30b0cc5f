#include <iostream>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "entry.hpp"
#include "lib/args.hpp"
#include "lib/flags.hpp"
#include "lib/output/announcement_console.hpp"
#include "lib/platform/platform.hpp"
#include "lib/platform/terminal_console.hpp"
#include "lib/screen_reader_mode.hpp"
#include "lib/startup.hpp"
#include "lib/usage.hpp"

int main(int argc, char** argv) {
  const std::vector<std::string> arguments = lib::platform::arguments(argc, argv);
  std::unique_ptr<lib::Console> console;
  try {
    console = lib::make_terminal_console();
  } catch (const std::system_error&) {
    std::cerr << entry::CANNOT_RUN;
    return 0;
  }
  // Everything goes through the console from here on, so that Cyrillic shows on every system.
  try {
    // Help and version answer without loading the settings or making the player's folder.
    lib::set_command_line(arguments);
    if (lib::args(lib::flags::VERSION)) {
      console->write(lib::version());
      return 0;
    }
    if (lib::args(lib::flags::HELP)) {
      const std::filesystem::path data = lib::data_directory(false);
      console->write(lib::usage(data / "settings.json", lib::readme_path(data)));
      return 0;
    }
    lib::start_up(lib::resource_path("settings.json"));
  } catch (const std::exception& error) {
    console->write_error(std::string(error.what()) + "\n");
    return 1;
  }
  if (lib::screen_reader_mode()) {
    lib::AnnouncementConsole reader(*console);
    return entry::main(reader);
  }
  return entry::main(*console);
}
