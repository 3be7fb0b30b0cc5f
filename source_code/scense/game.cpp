#include "scense/game.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "color_class.hpp"
#include "lib/difficult.hpp"
#include "lib/frames.hpp"
#include "lib/output/console_output.hpp"
#include "lib/output/format.hpp"
#include "lib/output/unicode.hpp"
#include "lib/settings.hpp"
#include "lib/slow_print.hpp"

namespace scense {
namespace {

using color_class::Color;
using lib::center_text;

/// The two entries of `current_pos` that each exchange kind swaps.
constexpr std::array<std::pair<int, int>, 3> EXCHANGED = {{{1, 2}, {0, 1}, {0, 2}}};

std::string line_ends(int n) {
  return std::string(static_cast<std::size_t>(std::max(0, n)), '\n');
}

bool is_cup_number(const std::string& answer) {
  return answer == "1" || answer == "2" || answer == "3";
}

}  // namespace

bool game(lib::Console& console, lib::SIZE_TYPE size) {
  const int y = size.first;
  const auto print_swap_position = [&](const std::string& s) {
    lib::redraw_line(console, center_text(size, s, false));
  };

  const int swap_count = console.random_int(4, 7);
  std::vector<int> swaps;
  for (int i = 0; i < swap_count; ++i) {
    swaps.push_back(console.random_int(0, 2));
  }
  const int start_pos = console.random_int(0, 2);
  std::array<int, 3> current_pos = {0, 0, 0};
  current_pos[static_cast<std::size_t>(start_pos)] = 1;

  const double speed = lib::Settings::get_speed().value_or(lib::DIFFICULT::fallback().pause);

  lib::redraw_line(console, lib::title_bar(size, TITLE), "\n");
  console.write(center_text(size, lib::format("Счёт %s:%s", Color(count[0], Color::GREEN),
                                              Color(count[1], Color::RED))) +
                "\n");
  console.write(line_ends(y / 2 - 2));

  print_swap_position(lib::START_POSITION()[static_cast<std::size_t>(start_pos)]);
  console.pause(1.5);
  print_swap_position(lib::START_POSITION()[3]);
  console.pause(0.5);

  for (int kind : swaps) {
    const auto [a, b] = EXCHANGED[static_cast<std::size_t>(kind)];
    std::swap(current_pos[static_cast<std::size_t>(a)], current_pos[static_cast<std::size_t>(b)]);
    const std::array<lib::Frame, 3> animations = lib::SWAPS();
    for (const std::string& row : animations[static_cast<std::size_t>(kind)]) {
      print_swap_position(row);
      console.pause(speed);
    }
  }

  std::string answer = lib::trim(
      lib::prompt(console, line_ends(y - y / 2 - 4) + "В каком стакане звёздочка? (1, 2, 3): "));
  while (!is_cup_number(answer)) {
    answer = lib::prompt(console, "Вы ввели данные неверно! Повторите попытку (1, 2, 3): ");
  }

  const int p =
      static_cast<int>(std::find(current_pos.begin(), current_pos.end(), 1) - current_pos.begin());
  if (std::stoi(answer) - 1 != p) {
    ++count[1];
    console.write(
        Color(center_text(size, lib::format("Вы проиграли( Счёт %s:%s", count[0], count[1])),
              Color::ON_RED)
            .str() +
        "\n");
    console.write(center_text(size, lib::format("Звёздочка была в%s %s стакане",
                                                std::string_view(p + 1 == 2 ? "о" : ""),
                                                Color(p + 1, Color::GREEN))) +
                  "\n");
  } else {
    ++count[0];
    console.write(
        Color(center_text(size, lib::format("Вы выиграли!)) Счёт %s:%s", count[0], count[1])),
              Color::ON_GREEN)
            .str() +
        "\n");
  }

  if (lib::if_yes(lib::prompt(console, "Вы хотите продолжить? (Д/н): "))) {
    lib::slow_print(console, "Тогда продолжим)");
    console.pause(0.4);
    return true;
  }
  lib::slow_print(console, "Ну, тогда до встречи)");
  return false;
}

}  // namespace scense
