#include "shell/frame_pacer.hpp"

#include <gtest/gtest.h>

namespace shell {
namespace {

using namespace std::chrono_literals;
using Clock = FramePacer::Clock;
using Pacing = FramePacer::Pacing;

constexpr Clock::duration kInterval = 16ms;
// A run of presented frames decides at this frame: the first follows no present, so it is not
// measured, then the warm-up and the measured ones.
constexpr int kToDecide = 1 + FramePacer::kWarmUpFrames + FramePacer::kMeasuredFrames;

// The window loop on a clock of its own: each frame works (and presents) for a while from the
// start the pacer gave it, and the loop sleeps until the next start, `late` after it.
class Loop {
 public:
  explicit Loop(bool vsync) : pacer_(kInterval, vsync, start_) {}

  // One frame; the wait before the next.
  Clock::duration frame(Clock::duration took, bool presented = true, Clock::duration late = 0ms) {
    now_ += took;
    const Clock::time_point next = pacer_.next_frame(now_, presented);
    EXPECT_GE(next, now_);
    EXPECT_LE(next - now_, kInterval) << "no frame waits more than one interval";
    const Clock::duration wait = next - now_;
    last_start_ = next;
    now_ = next + late;
    return wait;
  }
  Clock::duration since_start() const { return last_start_ - start_; }
  Pacing pacing() const { return pacer_.pacing(); }

 private:
  Clock::time_point start_{1s};
  Clock::time_point now_ = start_;
  Clock::time_point last_start_ = start_;
  FramePacer pacer_;
};

TEST(FramePacer, WithoutVsyncFramesStartOneIntervalApartWithoutDrift) {
  Loop loop(false);
  EXPECT_EQ(loop.pacing(), Pacing::Timer);
  EXPECT_EQ(loop.frame(2ms), 14ms);
  EXPECT_EQ(loop.since_start(), 16ms);
  // The sleeps end a little late; the deadlines stay on the grid.
  for (int i = 2; i <= 100; ++i) loop.frame(3ms, i % 2 == 0, 1ms);
  EXPECT_EQ(loop.since_start(), 100 * kInterval);
}

TEST(FramePacer, AFrameThatRunsLateStartsTheNextAtOnceWithoutABurst) {
  Loop loop(false);
  loop.frame(2ms);
  EXPECT_EQ(loop.frame(40ms), 0ms);
  // The deadline starts again from the late frame's end: the next frame waits a whole interval.
  EXPECT_EQ(loop.frame(0ms), kInterval);
  EXPECT_EQ(loop.frame(4ms), 12ms);
}

TEST(FramePacer, APresentThatWaitsForVsyncPacesThePresentedFrames) {
  Loop loop(true);
  EXPECT_EQ(loop.pacing(), Pacing::Measuring);
  for (int i = 0; i < kToDecide; ++i) {
    EXPECT_EQ(loop.frame(kInterval + 300us), 0ms);
    EXPECT_EQ(loop.pacing(), i + 1 < kToDecide ? Pacing::Measuring : Pacing::Vsync) << "frame " << i;
  }
  EXPECT_EQ(loop.frame(kInterval), 0ms);
  // Frames that present nothing wait for the timer, which follows the last present.
  EXPECT_EQ(loop.frame(1ms, false), 15ms);
  EXPECT_EQ(loop.frame(1ms, false), 15ms);
  EXPECT_EQ(loop.frame(kInterval - 1ms), 0ms);
}

TEST(FramePacer, APresentThatReturnsSoonIsPacedByTheTimer) {
  Loop loop(true);
  // A few slow frames among them do not hide it.
  for (int i = 0; i + 1 < kToDecide; ++i) EXPECT_EQ(loop.frame(i % 3 == 0 ? 30ms : 3ms), 0ms);
  EXPECT_EQ(loop.pacing(), Pacing::Measuring);
  // The frame that decides already waits.
  EXPECT_EQ(loop.frame(3ms), 13ms);
  EXPECT_EQ(loop.pacing(), Pacing::Timer);
  EXPECT_EQ(loop.frame(3ms), 13ms);
}

TEST(FramePacer, OnlyPresentsRightAfterAPresentAreMeasured) {
  Loop loop(true);
  // Idle frames in between: each present follows a wait, which says nothing about vsync.
  for (int i = 0; i < 4 * kToDecide; ++i) {
    loop.frame(3ms, true);
    EXPECT_EQ(loop.frame(1ms, false), 15ms) << "an idle frame is paced while measuring";
  }
  EXPECT_EQ(loop.pacing(), Pacing::Measuring);
  for (int i = 0; i + 1 < kToDecide; ++i) loop.frame(3ms, true);
  EXPECT_EQ(loop.pacing(), Pacing::Measuring);
  loop.frame(3ms, true);
  EXPECT_EQ(loop.pacing(), Pacing::Timer);
}

}  // namespace
}  // namespace shell
