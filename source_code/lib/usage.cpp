#include "lib/usage.hpp"

#include "lib/output/format.hpp"
#include "lib/output/unicode.hpp"

namespace lib {

std::string usage(const std::filesystem::path& settings_path,
                  const std::filesystem::path& readme_path) {
  return format(
      "Использование: zvezdolov [ФЛАГИ]\n"
      "ЗВЕЗДОЛОВ: угадайте, под каким из трёх стаканов звёздочка.\n"
      "\n"
      "Флаги действуют только на этот запуск и не меняют файл настроек:\n"
      "  -s, --simple          простые символы вместо Emoji\n"
      "  -S, --no-check-size   не проверять ширину консоли при запуске\n"
      "  -H, --super-hard      сложность «ОЧЕНЬ СЛОЖНО»\n"
      "  -h, --hard            сложность «Сложно»\n"
      "  -e, --easy            сложность «Просто»\n"
      "  -E, --super-easy      сложность «ОЧЕНЬ ПРОСТО»\n"
      "  -f, --fast            без анимаций\n"
      "  -c, --no-color        без цветов (как и переменная окружения NO_COLOR)\n"
      "      --screen-reader   для экранного диктора: только строки текста, без анимаций\n"
      "                        и очистки экрана (как и переменная окружения ACCESSIBLE,\n"
      "                        если она не пуста и не равна 0 или false)\n"
      "      --help            эта справка\n"
      "      --version         версия игры\n"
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
