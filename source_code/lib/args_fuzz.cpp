// Any argument lists, split at NUL bytes, invalid UTF-8 included, through every getter.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "lib/args.hpp"
#include "lib/difficult.hpp"
#include "lib/flags.hpp"
#include "lib/settings.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> arguments(1);
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      arguments.emplace_back();
    } else {
      arguments.back() += static_cast<char>(data[i]);
    }
  }
  lib::set_command_line(arguments);
  lib::Settings::DATA = {{"difficult", "no such level"}};
  lib::Settings::get_simple();
  lib::Settings::get_check_size();
  lib::Settings::get_animation();
  lib::Settings::get_color();
  // The stored level names none, so a pause in force must come from a flag, and the menu must
  // be able to name its level.
  const std::optional<double> speed = lib::Settings::get_speed();
  const bool flagged = lib::args(lib::flags::SUPER_HARD) || lib::args(lib::flags::HARD) ||
                       lib::args(lib::flags::EASY) || lib::args(lib::flags::SUPER_EASY);
  if (speed.has_value() != flagged || (speed && lib::DIFFICULT::get_level(*speed) == nullptr)) {
    std::abort();
  }
  return 0;
}
