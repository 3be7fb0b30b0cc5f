#include "lib/menu.hpp"

#include <algorithm>

#include "lib/output/console_output.hpp"
#include "lib/output/dialogue.hpp"
#include "lib/slow_print.hpp"

namespace lib {

std::optional<int> choice(std::string_view answer, int highest) {
  if (answer.empty() ||
      !std::all_of(answer.begin(), answer.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  const std::size_t first = std::min(answer.find_first_not_of('0'), answer.size());
  const std::string_view digits = answer.substr(first);
  if (digits.size() > 9) {
    return std::nullopt;
  }
  int value = 0;
  for (char c : digits) {
    value = value * 10 + (c - '0');
  }
  return value <= highest ? std::optional<int>(value) : std::nullopt;
}

int ask_choice(Console& console, int highest, std::string_view retry) {
  std::optional<int> number = choice(read_answer(console), highest);
  while (!number) {
    number = choice(prompt(console, retry), highest);
  }
  return *number;
}

void show_menu_screen(Console& console, SIZE_TYPE size, std::string_view title,
                      std::string_view text) {
  clear(console);
  show_line(console, title_bar(size, title));
  slow_print(console, text, 0);
}

}  // namespace lib
