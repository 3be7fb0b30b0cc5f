#include "lib/platform/line_buffer.hpp"

#include <gtest/gtest.h>

namespace lib {
namespace {

TEST(LineBuffer, SplitsLinesAcrossReads) {
  LineBuffer buffer;
  buffer.feed("1\n2");
  EXPECT_EQ(buffer.next_line(), "1");
  EXPECT_EQ(buffer.next_line(), std::nullopt);
  buffer.feed("2\n\n");
  EXPECT_EQ(buffer.next_line(), "22");
  EXPECT_EQ(buffer.next_line(), "");
  EXPECT_FALSE(buffer.exhausted());
  buffer.close();
  EXPECT_TRUE(buffer.exhausted());
}

TEST(LineBuffer, ALastLineWithoutLineEndCountsOnceInputEnds) {
  LineBuffer buffer;
  buffer.feed("да");
  EXPECT_EQ(buffer.next_line(), std::nullopt);
  buffer.close();
  EXPECT_EQ(buffer.next_line(), "да");
  EXPECT_TRUE(buffer.exhausted());
  EXPECT_EQ(buffer.next_line(), std::nullopt);
}

TEST(LineBuffer, AnOverlongLineIsCutAndCanMatchNothing) {
  LineBuffer buffer;
  buffer.feed("1");
  buffer.feed(std::string(LineBuffer::MAX_LINE * 3, ' '));
  buffer.feed("\n2\n");
  const std::optional<std::string> line = buffer.next_line();
  ASSERT_TRUE(line);
  EXPECT_EQ(line->size(), LineBuffer::MAX_LINE + 1);
  EXPECT_EQ(line->front(), '1');
  EXPECT_EQ(line->back(), '\0');
  EXPECT_EQ(buffer.next_line(), "2");
}

}  // namespace
}  // namespace lib
