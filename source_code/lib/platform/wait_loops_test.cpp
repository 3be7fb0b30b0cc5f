#include "lib/platform/wait_loops.hpp"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "lib/platform/console.hpp"

namespace lib {
namespace {

/// A keyboard and a clock that move only when the loops wait, and a Ctrl+C that comes with
/// one of the waits.
struct World {
  WaitLoops loops;
  std::deque<std::string> arrivals;  ///< what each wait for input brings; the end after the last
  double clock = 100;
  std::vector<double> sleeps;
  int waits = 0;
  int interrupt_at_wait = -1;
  bool interrupted = false;

  void check_interrupt() const {
    if (interrupted) {
      throw Interrupted();
    }
  }
  void waited() {
    interrupted = interrupted || waits == interrupt_at_wait;
    ++waits;
  }
  std::optional<std::string> read_line() {
    return loops.read_line([this] { check_interrupt(); },
                           [this] {
                             waited();
                             if (arrivals.empty()) {
                               loops.input.close();
                               return;
                             }
                             loops.input.feed(arrivals.front());
                             arrivals.pop_front();
                           });
  }
  void pause(double seconds, double drawing = 0, double late = 0) {
    clock += drawing;
    loops.pause(
        seconds, [this] { return clock; }, [this] { check_interrupt(); },
        [this, late](double left) {
          waited();
          sleeps.push_back(left);
          // Woken halfway the first time, as a key or a signal would.
          clock += sleeps.size() == 1 ? left / 2 : left + late;
        });
  }
};

TEST(WaitLoopsTest, ReadsLinesAsTheyComeUntilTheInputEnds) {
  World world;
  world.arrivals = {"", "1", "\n2\n", "последняя"};
  EXPECT_EQ(world.read_line(), "1");
  EXPECT_EQ(world.waits, 3);
  // The line already there is taken without waiting.
  EXPECT_EQ(world.read_line(), "2");
  EXPECT_EQ(world.waits, 3);
  EXPECT_EQ(world.read_line(), "последняя");
  EXPECT_EQ(world.read_line(), std::nullopt);
  EXPECT_EQ(world.read_line(), std::nullopt);
  EXPECT_EQ(world.waits, 5);
}

TEST(WaitLoopsTest, CtrlCWinsOverALineOrAPauseThatIsOver) {
  struct Case {
    const char* name;
    std::deque<std::string> arrivals;
    int interrupt_at_wait;
    std::optional<std::string> first_line;  ///< read before the key, when one is
  };
  const Case cases[] = {
      {"while waiting for a line", {"", "1\n"}, 0, std::nullopt},
      {"with a line waiting behind it", {"1\n2\n"}, 0, std::nullopt},
      {"after a line", {"1\n", "2\n"}, 1, "1"},
  };
  for (const Case& c : cases) {
    World world;
    world.arrivals = c.arrivals;
    world.interrupt_at_wait = c.interrupt_at_wait;
    if (c.first_line) {
      EXPECT_EQ(world.read_line(), c.first_line) << c.name;
    }
    EXPECT_THROW(world.read_line(), Interrupted) << c.name;
    EXPECT_THROW(world.read_line(), Interrupted) << c.name;
    EXPECT_THROW(world.pause(0), Interrupted) << c.name;
  }
  // The key comes with the wake-up that ends the pause.
  World pausing;
  pausing.interrupt_at_wait = 1;
  EXPECT_THROW(pausing.pause(0.5), Interrupted);
  EXPECT_EQ(pausing.sleeps, (std::vector<double>{0.5, 0.25}));
  EXPECT_DOUBLE_EQ(pausing.clock, 100.5);
}

TEST(WaitLoopsTest, PausesSleepWhatIsLeftUntilTheirBeatIsOver) {
  World world;
  // Woken early, the first pause sleeps the rest; the second starts from the first one's end
  // despite the drawing between them and a late wake-up.
  world.pause(0.5);
  EXPECT_DOUBLE_EQ(world.clock, 100.5);
  world.pause(0.25, 0.004, 0.002);
  ASSERT_EQ(world.sleeps.size(), 3U);
  EXPECT_DOUBLE_EQ(world.sleeps[0], 0.5);
  EXPECT_DOUBLE_EQ(world.sleeps[1], 0.25);
  EXPECT_NEAR(world.sleeps[2], 0.246, 1e-9);
  // A pause of nothing, or one whose beat is already over, does not sleep.
  world.pause(0);
  EXPECT_EQ(world.sleeps.size(), 3U);

  // Reading input starts a new beat from now.
  world.arrivals = {"1\n"};
  world.read_line();
  const double read_at = world.clock;
  world.pause(0.1);
  EXPECT_NEAR(world.sleeps.back(), 0.1, 1e-9);
  EXPECT_GE(world.clock, read_at + 0.1);
}

}  // namespace
}  // namespace lib
