/*
 * Turns typed input into characters: UTF-8 text is decoded into code points, while Backspace and
 * the Enter keys map to control characters. Malformed text does not stop decoding; a broken
 * sequence becomes U+FFFD and the rest is still read.
 */
#include "shell/typed_chars.hpp"

#include <SDL_scancode.h>

namespace shell {

void append_utf8_chars(std::string_view text, std::vector<char32_t>& out) {
  constexpr char32_t kReplacement = 0xFFFD;
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    int extra = 0;
    char32_t cp = 0;
    // The smallest value that needs this sequence length. C3 A9 gives 3 << 6 | 0x29 = 0xE9, which
    // passes 0x80; C0 80 gives 0, which is overlong and gets replaced.
    char32_t min = 0;
    if (lead < 0x80) {
      cp = lead;
    } else if ((lead & 0xE0) == 0xC0) {
      extra = 1, cp = lead & 0x1F, min = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
      extra = 2, cp = lead & 0x0F, min = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
      extra = 3, cp = lead & 0x07, min = 0x10000;
    } else {
      out.push_back(kReplacement);
      ++i;
      continue;
    }
    std::size_t j = i + 1;
    bool ok = true;
    for (int k = 0; k < extra; ++k, ++j) {
      if (j >= text.size() || (static_cast<unsigned char>(text[j]) & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      cp = (cp << 6) | (static_cast<unsigned char>(text[j]) & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not scalar values.
    if (!ok || cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      out.push_back(kReplacement);
      // For C3 41, j stops at 41, so the output is U+FFFD and then A.
      i = j;  // a broken sequence resumes at the byte that broke it
      continue;
    }
    out.push_back(cp);
    i = j;
  }
}

std::optional<char32_t> control_char_for_key(int sdl_scancode) {
  switch (sdl_scancode) {
    case SDL_SCANCODE_BACKSPACE: return 8;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_RETURN2:
    case SDL_SCANCODE_KP_ENTER: return 13;
    default: return std::nullopt;
  }
}

}  // namespace shell
