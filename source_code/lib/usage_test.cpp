#include "lib/usage.hpp"

#include <gtest/gtest.h>

namespace lib {
namespace {

// Scripts and players' habits read these lines; a byte out of place is a change they see.
TEST(UsageTest, HelpIsByteForByteTheSame) {
  const std::string expected =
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
      "Файл настроек: /home/player/settings.json\n"
      "Если стаканы и звёздочка видны плохо, прочитайте /usr/share/zvezdolov/readme.txt\n";
  EXPECT_EQ(usage("/home/player/settings.json", "/usr/share/zvezdolov/readme.txt"), expected);
}

}  // namespace
}  // namespace lib
