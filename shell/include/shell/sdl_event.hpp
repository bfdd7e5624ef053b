#pragma once
// Turns SDL's events into the window's events in our conventions.

#include <SDL.h>

#include <vector>

#include "shell/input_events.hpp"

namespace shell {

struct WindowMetrics {
  Vec2 logical_size{1024.0f, 768.0f};
  float scale_factor = 1.0f;
};

// Appends what one SDL event means, in order. A key press that types Backspace or Enter is
// followed by its character; cursor positions are flipped to y up with the logical height;
// motion is scaled to physical pixels (y stays downwards).
void translate_sdl_event(const SDL_Event& event, const WindowMetrics& metrics,
                         std::vector<PlatformEvent>& out);

// Whether after this event the window must be drawn again even if the frame shows nothing
// new: its pixels were lost or uncovered (exposed, shown, restored, the renderer's targets
// reset), its size changed, or it gained or lost the focus.
bool redraws_window(const SDL_Event& event);

}  // namespace shell
