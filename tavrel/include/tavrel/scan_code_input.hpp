#pragma once
// Keys by physical position: the window's set-1 scan codes mapped to `ScanCode` values and
// kept per frame as held, just pressed and just released.

#include <cstdint>
#include <optional>
#include <set>

#include "ecs/app.hpp"
#include "ecs/events.hpp"
#include "ecs/resource.hpp"
#include "shell/input_events.hpp"

namespace tavrel {

// Set-1 make codes, with most extended keys renumbered (Right Ctrl 97, Delete 111, ...).
using ScanCode = std::uint32_t;

// The codes the editor tests.
namespace scan_codes {
inline constexpr ScanCode kEscape = 1;
inline constexpr ScanCode kTab = 15;
inline constexpr ScanCode kQ = 16;
inline constexpr ScanCode kE = 18;
inline constexpr ScanCode kLeftCtrl = 29;
inline constexpr ScanCode kA = 30;
inline constexpr ScanCode kGrave = 41;
inline constexpr ScanCode kLeftShift = 42;
inline constexpr ScanCode kZ = 44;
inline constexpr ScanCode kX = 45;
inline constexpr ScanCode kRightShift = 54;
inline constexpr ScanCode kLeftAlt = 56;
inline constexpr ScanCode kF12 = 88;
inline constexpr ScanCode kRightCtrl = 97;
inline constexpr ScanCode kSecondAlt = 100;
inline constexpr ScanCode kDelete = 111;
}  // namespace scan_codes

// The sets iterate in ascending code order, so several keys of one frame are handled in a
// reproducible order.
struct ScanCodeInput {
  std::set<ScanCode> pressed;
  std::set<ScanCode> just_pressed;
  std::set<ScanCode> just_released;

  bool is_pressed(ScanCode code) const { return pressed.contains(code); }
  bool is_just_pressed(ScanCode code) const { return just_pressed.contains(code); }
  // Marks a key handled for the rest of the frame.
  void clear_just_pressed(ScanCode code) { just_pressed.erase(code); }
  void clear_just() {
    just_pressed.clear();
    just_released.clear();
  }
  void clear_all() {
    clear_just();
    pressed.clear();
  }
};

namespace scan_code_input {

// The `ScanCode` of the window's code (0xE000 + make code for extended keys), none for keys
// the editor does not know (Right Alt among them).
std::optional<ScanCode> scan_code(std::uint32_t shell_code);

// 1 ... 9, 0 of the number row and the keypad; none for every other code.
std::optional<std::uint8_t> scan_code_to_digit(ScanCode code);

struct ScanCodeInputPlugin {
  void build(ecs::App& app) const;
};

}  // namespace scan_code_input
}  // namespace tavrel
