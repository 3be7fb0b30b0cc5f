#include "scense/game.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "color_class.hpp"
#include "lib/difficult.hpp"
#include "lib/frames.hpp"
#include "lib/output/console_output.hpp"
#include "lib/output/dialogue.hpp"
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

// What a player who cannot see the screen hears. The cups are named by the digits the question
// asks for; the emoticons of the screen's texts would be read out as brackets, so they are left
// out.
std::string star_is_under(int cup) {
  return lib::format("Звёздочка в стакане %s", cup);
}

std::string exchanging(std::pair<int, int> cups) {
  return lib::format("Меняются %s и %s", cups.first + 1, cups.second + 1);
}

/// `number` is the cup's, as the screen or the listener gets it; "во 2" is read "во втором".
std::string star_was_under(int cup, std::string_view number) {
  return lib::format("Звёздочка была в%s %s стакане", std::string_view(cup == 2 ? "о" : ""),
                     number);
}

std::string the_score() {
  return lib::format("Счёт: выиграно %s, проиграно %s", count[0], count[1]);
}

constexpr std::string_view QUESTION = "В каком стакане звёздочка? (1, 2, 3): ";
constexpr std::string_view ASK_AGAIN = "Вы ввели данные неверно! Повторите попытку (1, 2, 3): ";
constexpr std::string_view GO_ON = "Вы хотите продолжить? (Д/н): ";
constexpr std::string_view GOING_ON = "Тогда продолжим)";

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

  console.announce(star_is_under(start_pos + 1));
  print_swap_position(lib::START_POSITION()[static_cast<std::size_t>(start_pos)]);
  console.pause(1.5);
  print_swap_position(lib::START_POSITION()[3]);
  console.pause(0.5);

  for (int kind : swaps) {
    const auto [a, b] = EXCHANGED[static_cast<std::size_t>(kind)];
    std::swap(current_pos[static_cast<std::size_t>(a)], current_pos[static_cast<std::size_t>(b)]);
    console.announce(exchanging({a, b}));
    const std::array<lib::Frame, 3> animations = lib::SWAPS();
    for (const std::string& row : animations[static_cast<std::size_t>(kind)]) {
      print_swap_position(row);
      console.pause(speed);
    }
  }

  std::string answer =
      lib::trim(lib::prompt(console, line_ends(y - y / 2 - 4) + std::string(QUESTION)));
  while (!is_cup_number(answer)) {
    answer = lib::prompt(console, ASK_AGAIN);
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
    console.write(center_text(size, star_was_under(p + 1, Color(p + 1, Color::GREEN).str())) +
                  "\n");
    console.announce(lib::format("Вы проиграли. %s. %s",
                                 star_was_under(p + 1, std::to_string(p + 1)), the_score()));
  } else {
    ++count[0];
    console.write(
        Color(center_text(size, lib::format("Вы выиграли!)) Счёт %s:%s", count[0], count[1])),
              Color::ON_GREEN)
            .str() +
        "\n");
    console.announce("Вы выиграли! " + the_score());
  }

  if (lib::if_yes(lib::prompt(console, GO_ON))) {
    lib::slow_print(console, GOING_ON);
    console.pause(0.4);
    return true;
  }
  lib::slow_print(console, SEE_YOU);
  return false;
}

}  // namespace scense
