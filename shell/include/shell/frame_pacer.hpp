#pragma once
// Paces the window loop to the display. Where the present waits for vsync, the frames it
// presents are paced by it; every other frame (one not presented, or any frame where vsync is
// off or not honoured) starts at a deadline that advances by one refresh interval. Input is
// read every frame, and no frame waits more than one interval.
//
//   FramePacer pacer(window.refresh_interval(), settings.vsync, Clock::now());
//   for (;;) { ...; std::this_thread::sleep_until(pacer.next_frame(Clock::now(), presented)); }

#include <chrono>
#include <vector>

namespace shell {

class FramePacer {
 public:
  using Clock = std::chrono::steady_clock;
  enum class Pacing {
    Measuring,  // vsync asked for: is it honoured? Presented frames go at once meanwhile.
    Vsync,      // the present waits for the display
    Timer,      // vsync off or not honoured: the deadline paces every frame
  };

  // `now` is when the first frame starts.
  FramePacer(Clock::duration interval, bool vsync, Clock::time_point now);

  // Called when a frame has ended at `now`, presented or not: when the next frame starts.
  Clock::time_point next_frame(Clock::time_point now, bool presented);
  Pacing pacing() const { return pacing_; }
  Clock::duration interval() const { return interval_; }

  // Presented frames that follow a presented frame at once are the ones that show whether the
  // present waits; the first few fill the display's queue and are left out.
  static constexpr int kWarmUpFrames = 3;
  static constexpr int kMeasuredFrames = 8;

 private:
  void measure(Clock::duration took);

  Clock::duration interval_;
  Pacing pacing_;
  Clock::time_point deadline_;     // when the current frame was due to start
  Clock::time_point frame_start_;  // when it started
  bool last_presented_ = false;    // the frame before it was presented and it started at once
  int warm_up_ = kWarmUpFrames;
  std::vector<Clock::duration> samples_;
};

}  // namespace shell
