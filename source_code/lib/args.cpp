#include "lib/args.hpp"

#include <algorithm>

#include "lib/output/unicode.hpp"

namespace lib {
namespace {

std::vector<std::u32string>& command_line() {
  static std::vector<std::u32string> arguments;
  return arguments;
}

/// "-" followed by letters only: a group of short flags.
bool is_group(const std::u32string& argument) {
  return argument.size() >= 2 && argument[0] == U'-' &&
         std::all_of(argument.begin() + 1, argument.end(), is_letter);
}

}  // namespace

void set_command_line(const std::vector<std::string>& arguments) {
  command_line().clear();
  for (const std::string& argument : arguments) {
    if (std::optional<std::u32string> decoded = decode(argument)) {
      command_line().push_back(std::move(*decoded));
    }
  }
}

bool args(std::initializer_list<std::string_view> flags) {
  std::vector<std::u32string> wanted;
  for (std::string_view flag : flags) {
    wanted.push_back(decode(flag).value_or(U""));
  }
  for (const std::u32string& argument : command_line()) {
    if (std::find(wanted.begin(), wanted.end(), argument) != wanted.end()) {
      return true;
    }
  }
  // Only the first short flag takes part in the group test.
  const auto short_flag = std::find_if(wanted.begin(), wanted.end(), [](const std::u32string& f) {
    return f.size() == 2 && f[0] == U'-';
  });
  if (short_flag == wanted.end()) {
    return false;
  }
  std::u32string letters;
  for (const std::u32string& argument : command_line()) {
    if (is_group(argument)) {
      letters += argument.substr(1);
    }
  }
  return letters.find((*short_flag)[1]) != std::u32string::npos;
}

bool args(const Flag& flag) {
  // An empty form would match an empty argument.
  return flag.short_form.empty() ? args({flag.long_form}) : args({flag.short_form, flag.long_form});
}

}  // namespace lib
