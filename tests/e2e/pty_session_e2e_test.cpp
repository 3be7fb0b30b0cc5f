#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <system_error>

#include "pty_session.hpp"

namespace {

using namespace e2e;

constexpr milliseconds EXIT{10'000};

/// A shell command in the harness's terminal in place of the game.
Launch shell(const std::string& command) {
  Launch launch;
  launch.binary = "/bin/sh";
  launch.arguments = {"-c", command};
  launch.echo = false;
  return launch;
}

struct Writer {
  const char* name;
  std::string command;
  std::string output;
};

void PrintTo(const Writer& writer, std::ostream* out) {
  *out << writer.name;
}

class EveryByteArrives : public ::testing::TestWithParam<Writer> {};

/// The checks on the game's last screen rest on this: whatever the child wrote before it ended
/// is in the output, in order, and nothing of the harness's own is.
TEST_P(EveryByteArrives, InOrderAndNothingElse) {
  PtySession child(shell(GetParam().command));
  const ExitStatus status = child.wait_exit(EXIT);
  ASSERT_TRUE(status.exited_with(0)) << status.describe();
  EXPECT_EQ(child.output(), GetParam().output);
  EXPECT_EQ(child.errors(), "");
  std::size_t last = 0;
  for (const Arrival& arrival : child.arrivals()) {
    EXPECT_LT(arrival.offset, child.output().size());
    EXPECT_GE(arrival.offset, last);
    last = arrival.offset;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Harness, EveryByteArrives,
    ::testing::Values(
        // More than the terminal's own buffer holds, written in small pieces as the banner is,
        // and the writer gone at once: the case in which the last of it was once lost.
        Writer{"BurstThenExit",
               "i=0; while [ $i -lt 800 ]; do printf 'line%04d.' $i; i=$((i+1)); done",
               [] {
                 std::string text;
                 char piece[16];
                 for (int i = 0; i < 800; ++i) {
                   std::snprintf(piece, sizeof piece, "line%04d.", i);
                   text += piece;
                 }
                 return text;
               }()},
        // What a process left behind writes after the child ended comes after its output.
        Writer{"LeftBehindWritesLater", "trap '' HUP; (sleep 0.3; printf late) & printf early",
               "earlylate"},
        Writer{"Nothing", "exit 0", ""}),
    [](const auto& info) { return std::string(info.param.name); });

/// An emulator runs another processor's game: it is what gets started, with the game's path and
/// arguments after its own words, each word whole, in a terminal and through pipes alike.
TEST(Launcher, StartsTheBinaryAfterItsOwnWordsWithEveryArgumentWhole) {
  Launch launch = shell("");
  launch.launcher = {"/bin/sh", "-c", "printf '[%s]' \"$@\"", "sh"};
  launch.binary = "/the game's folder/zvezdolov";
  launch.arguments = {"-f", "two words", ""};
  const std::string shown = "[/the game's folder/zvezdolov][-f][two words][]";

  PtySession child(launch);
  const ExitStatus status = child.wait_exit(EXIT);
  EXPECT_TRUE(status.exited_with(0)) << status.describe();
  EXPECT_EQ(child.output(), shown);
  EXPECT_EQ(child.errors(), "");

  const PipedRun piped = run_piped(launch, EXIT);
  EXPECT_TRUE(piped.status.exited_with(0)) << piped.status.describe();
  EXPECT_EQ(piped.output, shown);
}

TEST(Launcher, AMissingOneIsReportedByItsOwnName) {
  Launch launch = shell("exit 0");
  launch.launcher = {"/nonexistent/emulator"};
  PtySession child(launch);
  const ExitStatus status = child.wait_exit(EXIT);
  EXPECT_TRUE(status.exited_with(127)) << status.describe();
  EXPECT_EQ(child.errors(), "cannot run /nonexistent/emulator\n");
  EXPECT_THROW(run_piped(launch, EXIT), std::system_error);
}

}  // namespace
