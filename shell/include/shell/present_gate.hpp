#pragma once
// Whether a frame must be drawn and presented: not when it would show what the window already
// shows. The SDL runner skips those frames; the headless backend reports the same for tests.

#include <cstdint>
#include <span>

#include "shell/asset_server.hpp"
#include "shell/draw_list.hpp"
#include "shell/input_events.hpp"

namespace shell {

class PresentGate {
 public:
  // Takes the frame's draw list. True when it must be presented: the first frame, a list that
  // differs from the last one presented, any image or font set since (pixels can change in
  // place under the same id), or `window_changed` (the window's pixels may be gone or stale).
  bool offer(DrawList list, const AssetServer& assets, bool window_changed);
  // The last frame offered, equal to the one last presented.
  const DrawList& frame() const { return frame_; }

 private:
  DrawList frame_;
  bool presented_any_ = false;
  std::uint64_t images_ = 0;
  std::uint64_t fonts_ = 0;
};

// Whether a frame's events change the window so that it must be drawn again (resized, focus
// gained or lost), for backends that report nothing else.
bool changes_window(std::span<const PlatformEvent> events);

}  // namespace shell
