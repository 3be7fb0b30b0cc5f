#include <iostream>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "entry.hpp"
#include "lib/args.hpp"
#include "lib/startup.hpp"
#include "lib/terminal_console.hpp"
#include "lib/usage.hpp"

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  try {
    const std::filesystem::path settings = lib::resource_path("settings.json");
    // Help and version must answer even when the settings cannot be loaded.
    lib::set_command_line(arguments);
    if (lib::args({"--help"})) {
      std::cout << lib::usage(settings, lib::readme_path());
      return 0;
    }
    if (lib::args({"--version"})) {
      std::cout << lib::version();
      return 0;
    }
    lib::start_up(settings, arguments);
  } catch (const std::exception& error) {
    std::cerr << error.what() << '\n';
    return 1;
  }
  std::unique_ptr<lib::Console> console;
  try {
    console = lib::make_terminal_console();
  } catch (const std::system_error&) {
    std::cerr << entry::CANNOT_RUN;
    return 0;
  }
  return entry::main(*console);
}
