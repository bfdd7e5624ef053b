#pragma once
// What the window reports each frame, in arrival order.

#include <cstdint>
#include <string>
#include <variant>

#include "shell/vec2.hpp"

namespace shell {

enum class ButtonState : std::uint8_t { Pressed, Released };

enum class MouseButton : std::uint8_t { Left, Right, Middle, Other };

// A key went down (again, for the system's repeats) or up. scan_code is the set-1 make code
// (see scan_code.hpp); key_code is the layout's SDL keycode, 0 when the backend has none.
struct KeyboardInput {
  std::uint32_t scan_code = 0;
  std::int32_t key_code = 0;
  ButtonState state = ButtonState::Pressed;
  bool repeat = false;
  bool operator==(const KeyboardInput&) const = default;
};

// One typed Unicode scalar value; Backspace arrives as 8 and Enter as 13.
struct ReceivedCharacter {
  char32_t character = 0;
  bool operator==(const ReceivedCharacter&) const = default;
};

struct MouseButtonInput {
  MouseButton button = MouseButton::Left;
  ButtonState state = ButtonState::Pressed;
  bool operator==(const MouseButtonInput&) const = default;
};

// Relative movement in device units, x to the right, y downwards.
struct MouseMotion {
  Vec2 delta;
  bool operator==(const MouseMotion&) const = default;
};

// Cursor position in logical window pixels, origin at the bottom-left corner, y upwards.
struct CursorMoved {
  Vec2 position;
  bool operator==(const CursorMoved&) const = default;
};

struct WindowFocused {
  bool focused = true;
  bool operator==(const WindowFocused&) const = default;
};

struct WindowCloseRequested {
  bool operator==(const WindowCloseRequested&) const = default;
};

// Logical size after a resize or a change of scale factor.
struct WindowResized {
  Vec2 size;
  float scale_factor = 1.0f;
  bool operator==(const WindowResized&) const = default;
};

using PlatformEvent = std::variant<KeyboardInput, ReceivedCharacter, MouseButtonInput, MouseMotion,
                                   CursorMoved, WindowFocused, WindowCloseRequested, WindowResized>;

std::string debug_text(ButtonState s);
std::string debug_text(MouseButton b);
std::string debug_text(const KeyboardInput& e);
std::string debug_text(const PlatformEvent& e);

}  // namespace shell
