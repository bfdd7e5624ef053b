/*
 * Translates raw keyboard scan codes into one numbering and tracks which keys are held, just
 * pressed and just released. A system in the PreUpdate stage passes the frame's key events through
 * scan_code and records the results in the ScanCodeInput resource. Digit lookup works on the
 * translated codes, not on the raw ones.
 */
#include "tavrel/scan_code_input.hpp"

#include <spdlog/spdlog.h>

#include "ecs/schedule.hpp"

namespace tavrel::scan_code_input {
namespace {

constexpr std::uint32_t kExtended = 0xE000;

// The gaps are refused: 69, 84, 85, 89 to 96, 98, 101, 110, 112 to 124, and anything above 125.
bool passes_unchanged(std::uint32_t code) {
  if (code <= 68) return true;
  if (code >= 70 && code <= 83) return true;
  if (code >= 86 && code <= 88) return true;
  if (code == 97 || code == 99 || code == 100) return true;
  if (code >= 102 && code <= 109) return true;
  return code == 111 || code == 125;
}

}  // namespace

std::optional<ScanCode> scan_code(std::uint32_t shell_code) {
  // Plain and extended keys can share a low byte, and the prefix keeps them apart. Raw 0x48 passes
  // as 72, the keypad 8, while 0xE048 becomes 103, the Up key.
  if (shell_code < kExtended) {
    if (passes_unchanged(shell_code)) return shell_code;
    return std::nullopt;
  }
  switch (shell_code - kExtended) {
    case 0x1D:
      return 97;  // Right Ctrl
    case 0x37:
      return 99;  // Print Screen
    case 0x47:
      return 102;  // Home
    case 0x48:
      return 103;  // Up
    case 0x49:
      return 104;  // Page Up
    case 0x4B:
      return 105;  // Left
    case 0x4D:
      return 106;  // Right
    case 0x4F:
      return 107;  // End
    case 0x50:
      return 108;  // Down
    case 0x51:
      return 109;  // Page Down
    case 0x53:
      return 111;  // Delete
    case 0x5B:
      return 125;  // Left Windows
    // Keypad Enter and /, Insert and two more keep the raw value.
    case 0x1C:
    case 0x35:
    case 0x45:
    case 0x52:
    case 0x59:
      // The raw value stays at 0xE000 or above, so it cannot collide with a translated code.
      return shell_code;
    default:
      return std::nullopt;
  }
}

std::optional<std::uint8_t> scan_code_to_digit(ScanCode code) {
  // The digit row is offset by one: code 2 is digit 1 and code 10 is digit 9. Zero follows as code
  // 11.
  if (code >= 2 && code <= 10) return static_cast<std::uint8_t>(code - 1);
  switch (code) {
    case 11:
      return 0;
    case 79:
      return 1;
    case 80:
      return 2;
    case 81:
      return 3;
    case 75:
      return 4;
    case 76:
      return 5;
    case 77:
      return 6;
    case 71:
      return 7;
    case 72:
      return 8;
    case 73:
      return 9;
    case 82:
      return 0;
    default:
      return std::nullopt;
  }
}

namespace {

// Pre-update, every frame: the just-sets emptied, then this frame's key events applied.
void scan_code_grab_input(ecs::EventReader<shell::KeyboardInput> events, ecs::ResMut<ScanCodeInput> input) {
  ScanCodeInput& keys = input.get_mut();
  keys.clear_just();
  for (const shell::KeyboardInput& event : events.read()) {
    const std::optional<ScanCode> code = scan_code(event.scan_code);
    if (!code) {
      spdlog::error("ScanCode has not been implemented: {}", shell::debug_text(event));
      continue;
    }
    if (event.state == shell::ButtonState::Released) {
      keys.pressed.erase(*code);
      keys.just_released.insert(*code);
    } else if (!keys.pressed.contains(*code)) {
      // A repeated press of a held key never gets here, so it does not count as just pressed
      // again. A press and release within one frame leave the key in both just-sets but not in
      // pressed.
      keys.pressed.insert(*code);
      keys.just_pressed.insert(*code);
    }
  }
}

}  // namespace

void ScanCodeInputPlugin::build(ecs::App& app) const {
  app.init_resource<ScanCodeInput>();
  app.add_system_to_stage(ecs::Stage::PreUpdate,
                          ECS_SYSTEM(scan_code_input::scan_code_grab_input));
}

}  // namespace tavrel::scan_code_input
