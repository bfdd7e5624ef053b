/*
 * Decides whether a frame needs presenting by comparing its draw list and the image and font
 * generations with those of the last presented frame. The stored values change only when a frame
 * is to be presented, so differences are measured from that frame.
 */
#include "shell/present_gate.hpp"

#include <algorithm>
#include <utility>
#include <variant>

namespace shell {

bool PresentGate::offer(DrawList list, const AssetServer& assets, bool window_changed) {
  const std::uint64_t images = assets.images().generation();
  const std::uint64_t fonts = assets.fonts().generation();
  // The list comparison stands last, so it is skipped when a simpler test has already decided.
  const bool present = !presented_any_ || window_changed || images != images_ || fonts != fonts_ || list != frame_;
  if (present) {
    frame_ = std::move(list);
    presented_any_ = true;
    images_ = images;
    fonts_ = fonts;
  }
  return present;
}

bool changes_window(std::span<const PlatformEvent> events) {
  return std::ranges::any_of(events, [](const PlatformEvent& e) {
    return std::holds_alternative<WindowResized>(e) || std::holds_alternative<WindowFocused>(e);
  });
}

}  // namespace shell
