#pragma once
// Typed characters: text the window system composed, plus the two editing keys that never
// come as text.

#include <optional>
#include <string_view>
#include <vector>

namespace shell {

// Appends the Unicode scalar values of UTF-8 text; a malformed sequence gives U+FFFD.
void append_utf8_chars(std::string_view text, std::vector<char32_t>& out);

// The character a key press types by itself: Backspace 8, Enter and keypad Enter 13.
std::optional<char32_t> control_char_for_key(int sdl_scancode);

}  // namespace shell
