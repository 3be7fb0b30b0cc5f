#include "lib/usage.hpp"

#include <algorithm>
#include <string_view>

#include "lib/flags.hpp"
#include "lib/output/format.hpp"
#include "lib/output/unicode.hpp"

namespace lib {
namespace {

constexpr std::string_view INDENT = "  ";
/// Between the longest flag and its help.
constexpr std::size_t GAP = 3;

/// The short and the long form; the long one alone where there is no short one, indented so that
/// the long forms line up.
std::string forms(const Flag& flag) {
  return flag.short_form.empty()
             ? "    " + std::string(flag.long_form)
             : std::string(flag.short_form) + ", " + std::string(flag.long_form);
}

/// The flags' lines of --help, their help in one column after the longest flag.
std::string flag_lines() {
  std::size_t widest = 0;
  for (const Flag& flag : flags::ALL) {
    widest = std::max(widest, forms(flag).size());
  }
  const std::size_t help_column = INDENT.size() + widest + GAP;
  std::string lines;
  for (const Flag& flag : flags::ALL) {
    std::string line = std::string(INDENT) + forms(flag);
    std::string_view help = flag.help;
    while (true) {
      const std::size_t end = std::min(help.find('\n'), help.size());
      // Pads the flag to the column; a further line of help is all padding.
      line.resize(help_column, ' ');
      lines += line;
      lines += help.substr(0, end);
      lines += '\n';
      if (end == help.size()) {
        break;
      }
      help.remove_prefix(end + 1);
      line.clear();
    }
  }
  return lines;
}

}  // namespace

std::string usage(const std::filesystem::path& settings_path,
                  const std::filesystem::path& readme_path) {
  return "Использование: zvezdolov [ФЛАГИ]\n"
         "ЗВЕЗДОЛОВ: угадайте, под каким из трёх стаканов звёздочка.\n"
         "\n"
         "Флаги действуют только на этот запуск и не меняют файл настроек:\n" +
         flag_lines() +
         format(
             "Короткие флаги можно объединять: -sS, -He.\n"
             "\n"
             "Файл настроек: %s\n"
             "Если стаканы и звёздочка видны плохо, прочитайте %s\n",
             path_text(settings_path), path_text(readme_path));
}

std::string version() {
  return "zvezdolov " ZVEZDOLOV_VERSION "\n";
}

}  // namespace lib
