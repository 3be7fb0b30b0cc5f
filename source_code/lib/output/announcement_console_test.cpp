#include "lib/output/announcement_console.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "fake_console.hpp"
#include "lib/output/dialogue.hpp"

namespace lib {
namespace {

TEST(AnnouncementConsoleTest, OnlyTheAnnouncementsReachTheTerminalAsWholePlainLines) {
  struct Case {
    std::string name;
    std::function<void(Console&)> act;
    std::string out;  ///< what the wrapped terminal is given
  };
  const Case cases[] = {
      {"a frame", [](Console& c) { c.write("\r    U     *     U"); }, ""},
      {"a coloured line", [](Console& c) { c.write("\x1b[31mВы проиграли(\x1b[0m\n"); }, ""},
      {"a cleared screen", [](Console& c) { c.clear_screen(); }, ""},
      {"an announcement", [](Console& c) { c.announce("Меняются 1 и 3"); }, "Меняются 1 и 3\n"},
      {"a coloured state",
       [](Console& c) { c.announce("Текущее состояние: \x1b[32mВКЛЮЧЕНО\x1b[0m"); },
       "Текущее состояние: ВКЛЮЧЕНО\n"},
      {"control bytes", [](Console& c) { c.announce("\rТо\bг\a\x1b[2K!"); }, "Тог!\n"},
      {"a text of two lines", [](Console& c) { c.announce("  раз\nдва  "); }, "раз два\n"},
      {"blanks only", [](Console& c) { c.announce(" \n\x1b[0m "); }, ""},
      {"a prompt", [](Console& c) { prompt(c, "\n\nВведите номер комманды (0-2): "); },
       "Введите номер комманды (0-2)\n"},
  };
  for (const Case& c : cases) {
    FakeConsole terminal;
    terminal.input = {"1"};
    AnnouncementConsole reader(terminal);
    c.act(reader);
    EXPECT_EQ(terminal.out, c.out) << c.name;
    EXPECT_TRUE(terminal.shell_commands.empty()) << c.name;
  }
}

TEST(AnnouncementConsoleTest, ReadingWaitingChanceErrorsAndAnnouncementsGoThrough) {
  FakeConsole terminal;
  terminal.input = {"2"};
  terminal.randoms = {3};
  terminal.screen_ready = false;
  AnnouncementConsole reader(terminal);
  EXPECT_EQ(reader.read_line(), "2");
  EXPECT_EQ(reader.read_line(), std::nullopt);
  reader.pause(0.4);
  EXPECT_EQ(terminal.pauses, std::vector<double>{0.4});
  EXPECT_EQ(reader.random_int(1, 3), 3);
  reader.write_error("ошибка\n");
  EXPECT_EQ(terminal.err, "ошибка\n");
  // Lines of text need no terminal emulation, so the console is not asked for it.
  EXPECT_TRUE(reader.prepare_screen());
  EXPECT_EQ(terminal.screen_requests, 0);

  terminal.interrupt_at_pause = 1;
  EXPECT_THROW(reader.pause(1), Interrupted);

  reader.announce("\x1b[32mЗвёздочка в стакане 1\x1b[0m");
  EXPECT_EQ(terminal.heard(), std::vector<std::string>{"\x1b[32mЗвёздочка в стакане 1\x1b[0m"});
}

}  // namespace
}  // namespace lib
