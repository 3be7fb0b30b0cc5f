#include "lib/platform/web/line_discipline.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lib {
namespace {

std::string rub_out(std::size_t columns) {
  return std::string(columns, '\b') + std::string(columns, ' ') + std::string(columns, '\b');
}

struct Keys {
  const char* name;
  std::vector<std::string> presses;  ///< each handed over on its own, as key events arrive
  std::string echo;
  std::string input;
  bool interrupted = false;
  bool ended = false;
};

class LineDisciplineKeys : public ::testing::TestWithParam<Keys> {};

TEST_P(LineDisciplineKeys, EchoAndInputAreThoseOfATerminal) {
  const Keys& keys = GetParam();
  LineDiscipline discipline;
  std::string echo;
  for (const std::string& press : keys.presses) {
    echo += discipline.feed(press);
  }
  EXPECT_EQ(echo, keys.echo);
  EXPECT_EQ(discipline.take_input(), keys.input);
  EXPECT_EQ(discipline.interrupted(), keys.interrupted);
  EXPECT_EQ(discipline.ended(), keys.ended);
  EXPECT_EQ(discipline.take_input(), "") << "input is handed over once";
}

INSTANTIATE_TEST_SUITE_P(
    Keys, LineDisciplineKeys,
    ::testing::Values(
        Keys{"EnterEndsTheLine", {"д", "а", "\r"}, "да\r\n", "да\n"},
        Keys{"UnfinishedLineIsNotReadable", {"12"}, "12", ""},
        Keys{"BackspaceTakesAWholeCyrillicLetter",
             {"дв", "\x7f", "\r"},
             "дв" + rub_out(1) + "\r\n",
             "д\n"},
        Keys{"BackspaceTakesAWholeEmojiOfTwoCells",
             {"1\u2b50\ufe0f", "\x7f", "\r"},
             "1\u2b50\ufe0f" + rub_out(2) + "\r\n",
             "1\n"},
        Keys{"BackspaceTakesAJoinedEmojiAsOne",
             {"2\U0001f469\u200d\U0001f52c", "\x7f", "\r"},
             "2\U0001f469\u200d\U0001f52c" + rub_out(4) + "\r\n",
             "2\n"},
        Keys{"BackspaceTakesALetterWithItsAccent",
             {"e\u0301", "\x7f", "\r"},
             "e\u0301" + rub_out(1) + "\r\n",
             "\n"},
        Keys{"BackspaceOnAnEmptyLineDoesNothing", {"\x7f", "\x7f", "3\r"}, "3\r\n", "3\n"},
        Keys{"BackspaceStopsAtTheLineBefore", {"1\r2", "\x7f\x7f"}, "1\r\n2" + rub_out(1), "1\n"},
        Keys{"CtrlUClearsTheLine", {"аб1", "\x15", "2\r"}, "аб1" + rub_out(3) + "2\r\n", "2\n"},
        Keys{"ControlKeysShowAsCaretAndGoIntoTheLine", {"\x1b[A", "\r"}, "^[[A\r\n", "\x1b[A\n"},
        Keys{"AControlKeyIsErasedWithItsCaret",
             {"1\x01", "\x7f", "\r"},
             "1^A" + rub_out(2) + "\r\n",
             "1\n"},
        Keys{"APasteOfTwoLinesGivesTwoAnswers", {"1\r2\r"}, "1\r\n2\r\n", "1\n2\n"},
        Keys{"LineFeedEndsALineToo", {"1\n"}, "1\r\n", "1\n"},
        Keys{"CtrlCDropsWhatWasNotRead",
             {"1\r2", "\x03"},
             "1\r\n2^C",
             "",
             /*interrupted=*/true},
        Keys{"CtrlDOnAnEmptyLineEndsTheInputAfterWhatCameBefore",
             {"1\r", "\x04"},
             "1\r\n",
             "1\n",
             false,
             /*ended=*/true},
        Keys{"CtrlDOnATypedLineSendsItOnWithoutEnding", {"ab", "\x04"}, "ab", "ab"},
        Keys{"KeysAfterTheEndAreNotTaken", {"\x04", "1\r"}, "", "", false, true}),
    [](const ::testing::TestParamInfo<Keys>& info) { return info.param.name; });

TEST(LineDiscipline, ALineStopsGrowingAtTheLimitButStillEnds) {
  LineDiscipline discipline;
  const std::string echo = discipline.feed(std::string(LineDiscipline::MAX_EDIT - 1, 'x'));
  EXPECT_EQ(echo.size(), LineDiscipline::MAX_EDIT - 1);
  // A two-byte letter does not fit in the one byte left, and is not cut in half.
  EXPECT_EQ(discipline.feed("д"), "");
  EXPECT_EQ(discipline.feed("yz"), "y");
  EXPECT_EQ(discipline.feed("\r"), "\r\n");
  const std::string input = discipline.take_input();
  EXPECT_EQ(input.size(), LineDiscipline::MAX_EDIT + 1);
  EXPECT_EQ(input.substr(input.size() - 2), "y\n");
  EXPECT_EQ(discipline.feed("2\r"), "2\r\n");
  EXPECT_EQ(discipline.take_input(), "2\n");
}

TEST(LineDiscipline, BytesThatAreNotUtf8AreErasedOneByOne) {
  LineDiscipline discipline;
  discipline.feed("a\xff\xfe");
  EXPECT_EQ(discipline.feed("\x7f"), rub_out(1));
  discipline.feed("\r");
  EXPECT_EQ(discipline.take_input(), "a\xff\n");
}

}  // namespace
}  // namespace lib
