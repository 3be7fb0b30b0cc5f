#include <iostream>
#include <string>
#include <vector>

#include "entry.hpp"
#include "lib/startup.hpp"
#include "lib/terminal_console.hpp"

int main(int argc, char** argv) {
  try {
    lib::start_up(lib::resource_path("settings.json"),
                  std::vector<std::string>(argv + 1, argv + argc));
  } catch (const std::exception& error) {
    std::cerr << error.what() << '\n';
    return 1;
  }
  return entry::main(*lib::make_terminal_console());
}
