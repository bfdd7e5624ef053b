#include "shell/frame_pacer.hpp"

#include <algorithm>

namespace shell {

FramePacer::FramePacer(Clock::duration interval, bool vsync, Clock::time_point now)
    : interval_(interval), pacing_(vsync ? Pacing::Measuring : Pacing::Timer), deadline_(now), frame_start_(now) {}

void FramePacer::measure(Clock::duration took) {
  if (warm_up_ > 0) {
    --warm_up_;
    return;
  }
  samples_.push_back(took);
  if (samples_.size() < static_cast<std::size_t>(kMeasuredFrames)) return;
  // The median leaves out a frame slowed by other work; one that returns much sooner than a
  // refresh interval means the present does not wait.
  std::ranges::nth_element(samples_, samples_.begin() + kMeasuredFrames / 2);
  pacing_ = samples_[kMeasuredFrames / 2] * 4 < interval_ * 3 ? Pacing::Timer : Pacing::Vsync;
  samples_.clear();
}

FramePacer::Clock::time_point FramePacer::next_frame(Clock::time_point now, bool presented) {
  if (presented && pacing_ == Pacing::Measuring && last_presented_) measure(now - frame_start_);
  Clock::time_point start = now;
  if (presented && pacing_ != Pacing::Timer) {
    // The present has paced this frame (or is being measured); later deadlines follow it.
    deadline_ = now;
  } else if (deadline_ + interval_ > now) {
    deadline_ += interval_;
    start = deadline_;
  } else {
    // Behind: start again from now rather than catch up with a burst of frames.
    deadline_ = now;
  }
  last_presented_ = presented && start == now;
  frame_start_ = start;
  return start;
}

}  // namespace shell
