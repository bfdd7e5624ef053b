/*
 * Turns input events into one-line text that names the type and its fields. The PlatformEvent
 * overload visits the variant and calls the smaller overloads for nested values, so a button or
 * state reads the same wherever it appears.
 */
#include "shell/input_events.hpp"

#include <fmt/format.h>

#include "texts/texts.hpp"

namespace shell {

std::string debug_text(ButtonState s) { return s == ButtonState::Pressed ? "Pressed" : "Released"; }

std::string debug_text(MouseButton b) {
  switch (b) {
    case MouseButton::Left: return "Left";
    case MouseButton::Right: return "Right";
    case MouseButton::Middle: return "Middle";
    case MouseButton::Other: return "Other";
  }
  // Reached only by a value outside the enumerators.
  return "Other";
}

std::string debug_text(const KeyboardInput& e) {
  // Doubled braces print as one, giving for example "KeyboardInput { scan_code: 30, key_code: 97,
  // state: Pressed }". The repeat flag is not printed.
  return fmt::format("KeyboardInput {{ scan_code: {}, key_code: {}, state: {} }}", e.scan_code,
                     e.key_code, debug_text(e.state));
}

std::string debug_text(const PlatformEvent& e) {
  // There is no catch-all, so an event type added to the variant needs its own overload here.
  struct Visitor {
    std::string operator()(const KeyboardInput& k) const { return debug_text(k); }
    std::string operator()(const ReceivedCharacter& c) const {
      // Printed as a number, so 'a' shows as 97 and control characters stay readable.
      return fmt::format("ReceivedCharacter({})", static_cast<std::uint32_t>(c.character));
    }
    std::string operator()(const MouseButtonInput& m) const {
      return fmt::format("MouseButtonInput {{ button: {}, state: {} }}", debug_text(m.button),
                         debug_text(m.state));
    }
    std::string operator()(const MouseMotion& m) const {
      return fmt::format("MouseMotion {{ delta: {} }}", debug_text(m.delta));
    }
    std::string operator()(const CursorMoved& m) const {
      return fmt::format("CursorMoved {{ position: {} }}", debug_text(m.position));
    }
    std::string operator()(const WindowFocused& f) const {
      return fmt::format("WindowFocused {{ focused: {} }}", f.focused);
    }
    std::string operator()(const WindowCloseRequested&) const { return "WindowCloseRequested"; }
    std::string operator()(const WindowResized& r) const {
      return fmt::format("WindowResized {{ size: {}, scale_factor: {} }}", debug_text(r.size),
                         texts::float_text(r.scale_factor));
    }
  };
  return std::visit(Visitor{}, e);
}

}  // namespace shell
