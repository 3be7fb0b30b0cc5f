#include <iostream>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "entry.hpp"
#include "lib/args.hpp"
#include "lib/platform.hpp"
#include "lib/startup.hpp"
#include "lib/terminal_console.hpp"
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
    const std::filesystem::path settings = lib::resource_path("settings.json");
    // Help and version must answer even when the settings cannot be loaded.
    lib::set_command_line(arguments);
    if (lib::args({"--help"})) {
      console->write(lib::usage(settings, lib::readme_path()));
      return 0;
    }
    if (lib::args({"--version"})) {
      console->write(lib::version());
      return 0;
    }
    lib::start_up(settings, arguments);
  } catch (const std::exception& error) {
    console->write_error(std::string(error.what()) + "\n");
    return 1;
  }
  return entry::main(*console);
}
