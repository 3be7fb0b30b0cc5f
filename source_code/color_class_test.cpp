#include "color_class.hpp"

#include <gtest/gtest.h>

namespace color_class {
namespace {

class ColorTest : public ::testing::Test {
 protected:
  void TearDown() override { Color::DE_COLOR = false; }
};

TEST_F(ColorTest, TextFormSortsCodesAsTexts) {
  struct Case {
    Color styled;
    std::string expected;
  };
  const Case cases[] = {
      {Color(5, Color::GREEN), "\x1b[32m5\x1b[0m"},
      {Color("abc"), "\x1b[mabc\x1b[0m"},
      {Color("bar", Color::BLACK, Color::ON_WHITE), "\x1b[30;47mbar\x1b[0m"},
      {Color("x", Color::FLASHING, Color::RED), "\x1b[31;5mx\x1b[0m"},
      {Color("x", Color::RED, Color::RED), "\x1b[31;31mx\x1b[0m"},
      {Color("open", Color::RED, no_normal_end), "\x1b[31mopen"},
      {Color(std::string("Счёт"), Color::NORMAL), "\x1b[0mСчёт\x1b[0m"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.styled.str(), c.expected);
  }
}

TEST_F(ColorTest, RefusesCodesThatAreNotIntsBeforeUnknownCodes) {
  EXPECT_THROW(Color("x", true), AttributeTypeError);
  EXPECT_THROW(Color("x", 31L), AttributeTypeError);
  EXPECT_THROW(Color("x", "31"), AttributeTypeError);
  // The type is checked for every code before any value is.
  EXPECT_THROW(Color("x", 2, 3.0), AttributeTypeError);
  try {
    Color("x", Color::RED, 2);
    FAIL() << "code 2 accepted";
  } catch (const std::invalid_argument& error) {
    EXPECT_STREQ(error.what(),
                 "the values \u200b\u200bof 'attribute' are not in the values \u200b\u200bof the "
                 "table");
  }
  try {
    Color("x", false);
    FAIL() << "a bool accepted";
  } catch (const AttributeTypeError& error) {
    EXPECT_STREQ(error.what(), "attribute takes only 'int' arguments");
  }
}

TEST_F(ColorTest, PlainOutputIsDecidedWhenPrinted) {
  const Color styled("a\x1b[1mb", Color::RED);
  Color::DE_COLOR = true;
  EXPECT_EQ(styled.str(), "ab");
  EXPECT_EQ(styled.no_end(), "ab");
  Color::DE_COLOR = false;
  EXPECT_EQ(styled.str(), "\x1b[31ma\x1b[1mb\x1b[0m");
  EXPECT_EQ(styled.no_end(), "\x1b[31ma\x1b[1mb");
}

TEST_F(ColorTest, Joining) {
  const Color red("R", Color::RED);
  const Color green("G", Color::GREEN);
  EXPECT_EQ(red + "!", "\x1b[31mR\x1b[0m!");
  EXPECT_EQ("!" + red, "!\x1b[31mR\x1b[0m");

  const Color joined = red + green;
  EXPECT_EQ(joined.attributes, std::vector<int>{Color::RED});
  EXPECT_EQ(joined.text, "\x1b[31mR\x1b[32mG\x1b[31m");
  EXPECT_EQ(joined.str(), "\x1b[31m\x1b[31mR\x1b[32mG\x1b[31m\x1b[0m");

  const Color open = Color("A", Color::RED, no_normal_end) + green;
  EXPECT_FALSE(open.end);
}

TEST_F(ColorTest, DeColor) {
  const std::pair<std::string, std::string> cases[] = {
      {"plain", "plain"},      {"\x1b[31mred\x1b[0m", "red"},
      {"a\x1b[1;2;3mb", "ab"}, {"before\x1b[31 never closed", "before"},
      {"\x1b\x1bmx", "x"},     {"ЗВЕЗДОЛОВ\x1b[0m", "ЗВЕЗДОЛОВ"},
      {"m stays", "m stays"},
  };
  for (const auto& [text, plain] : cases) {
    EXPECT_EQ(Color::de_color(text), plain) << text;
  }
}

}  // namespace
}  // namespace color_class
