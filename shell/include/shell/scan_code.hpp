#pragma once
// Physical key codes as the PC keyboard's set-1 make codes, so that shortcuts read by key
// position work with any layout. Extended (0xE0-prefixed) keys carry 0xE000 plus the make code.

#include <cstdint>

namespace shell {

// Keys that have no set-1 code are reported as this base plus SDL's scancode: never 0 (a key
// that looks like a real one) and above every set-1 value, so consumers can reject them.
inline constexpr std::uint32_t kUnmappedScanCodeBase = 0x10000;

// The set-1 make code of an SDL scancode (an SDL_Scancode value).
std::uint32_t pc_scan_code(int sdl_scancode);

}  // namespace shell
