#include "scense/start.hpp"

#include <gtest/gtest.h>

#include "game_fixture.hpp"
#include "run_state.hpp"

namespace scense {
namespace {

std::string bar(const std::string& inside) {
  return "\r\x1b[30;47m" + inside + "\x1b[0m";
}

using BannerTest = GameFixture;

TEST_F(BannerTest, TheBannerGrowsOnceThenStaysStill) {
  for (bool animation : {true, false}) {
    use_settings(shipped_settings({{"animation", animation}}));
    reset_run_state();
    console_ = lib::FakeConsole();
    console_.terminal = {24, 5};
    start(console_, console_.terminal);

    const std::string bar_pause = animation ? "[pause 0.001]" : "[pause 0]";
    const std::string title_pause = animation ? "[pause 0.25]" : "[pause 0]";
    std::string expected;
    for (const std::string width : {"", " ", "  ", "   ", "    "}) {
      expected += bar(width) + bar_pause;
    }
    for (const std::string shown : {"         ", "З        ", "ЗВ       ", "ЗВЕ      ", "ЗВЕЗ     ",
                                    "ЗВЕЗД    ", "ЗВЕЗДО   ", "ЗВЕЗДОЛ  ", "ЗВЕЗДОЛО "}) {
      expected += bar(shown) + title_pause;
    }
    expected += bar("ЗВЕЗДОЛОВ") + "\n";
    EXPECT_EQ(console_.transcript, expected) << "animation " << animation;

    console_.transcript.clear();
    start(console_, {24, 20});
    EXPECT_EQ(console_.transcript, bar("      ЗВЕЗДОЛОВ     ") + "\n");
  }
}

TEST_F(BannerTest, TheTitleIsSaidOnceInPlaceOfTheAnimation) {
  for (bool animation : {true, false}) {
    use_settings(shipped_settings({{"animation", animation}}));
    reset_run_state();
    console_ = lib::FakeConsole();
    start(console_, {24, 20});
    start(console_, {24, 20});
    EXPECT_EQ(console_.heard(), std::vector<std::string>{"ЗВЕЗДОЛОВ"}) << animation;
    EXPECT_EQ(console_.announcements[0].output_before, 0U);
  }
}

TEST_F(BannerTest, TheBannerIsPlainWithoutColours) {
  use_settings(shipped_settings({{"color", false}}));
  console_.terminal = {24, 3};
  start(console_, console_.terminal);
  EXPECT_EQ(console_.out.find('\x1b'), std::string::npos);
  EXPECT_TRUE(console_.out.starts_with("\r\r \r  \r         \rЗ        "));
  EXPECT_TRUE(console_.out.ends_with("\rЗВЕЗДОЛОВ\n"));
}

}  // namespace
}  // namespace scense
