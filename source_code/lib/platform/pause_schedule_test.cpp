#include "lib/platform/pause_schedule.hpp"

#include <gtest/gtest.h>

namespace lib {
namespace {

TEST(PauseSchedule, FramesKeepTheirBeatDespiteDrawingAndLateWakeUps) {
  PauseSchedule schedule;
  // Each pause is asked for after the last one woke 0.3 ms late and a frame was drawn.
  EXPECT_DOUBLE_EQ(schedule.deadline(10.0, 1.5), 11.5);
  EXPECT_DOUBLE_EQ(schedule.deadline(11.5004, 0.5), 12.0);
  EXPECT_DOUBLE_EQ(schedule.deadline(12.0003, 0.1), 12.1);
  EXPECT_DOUBLE_EQ(schedule.deadline(12.1009, 0.1), 12.2);
}

TEST(PauseSchedule, AnAnswerOrALongGapStartsAfresh) {
  PauseSchedule schedule;
  schedule.deadline(10.0, 0.1);
  schedule.break_beat();
  EXPECT_DOUBLE_EQ(schedule.deadline(10.1005, 0.1), 10.2005);
  // Drawing took longer than the carry allows: no burst of frames to catch up.
  EXPECT_DOUBLE_EQ(schedule.deadline(10.2005 + 2 * PauseSchedule::MAX_CARRY, 0.1),
                   10.3005 + 2 * PauseSchedule::MAX_CARRY);
  // A pause asked for before the last one's deadline (a zero pause, say) still follows it.
  schedule.deadline(20.0, 0.0);
  EXPECT_DOUBLE_EQ(schedule.deadline(20.0, 0.25), 20.25);
}

}  // namespace
}  // namespace lib
