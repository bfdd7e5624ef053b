/*
 * Checks both ways a typed character arises: UTF-8 text decoded into code points, and keys that
 * give a control character directly. Each table row pairs a byte string with the code points
 * expected from it.
 */
#include "shell/typed_chars.hpp"

#include <SDL_scancode.h>
#include <gtest/gtest.h>

namespace shell {
namespace {

TEST(TypedChars, DecodesUtf8AndReplacesMalformedSequences) {
  struct Case {
    std::string text;
    std::vector<char32_t> chars;
  };
  // For example, C3 A9 gives (0x03 << 6) | 0x29 = 0xE9. Each malformed sequence here yields one
  // U+FFFD however many bytes it has, and an ASCII byte after it is kept.
  const Case cases[] = {
      {"aZ1", {U'a', U'Z', U'1'}},
      {"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", {0xE9, 0x20AC, 0x1F600}},
      {"\xC3", {0xFFFD}},                      // cut short at the end
      {"\xE2\x82x", {0xFFFD, U'x'}},           // cut short before an ASCII byte
      {"\xC0\xAF", {0xFFFD}},                  // overlong '/'
      {"\xED\xA0\x80", {0xFFFD}},              // a surrogate
      {"\xF4\x90\x80\x80", {0xFFFD}},          // past U+10FFFF
      {"\x80z", {0xFFFD, U'z'}},               // a stray continuation byte
  };
  for (const auto& c : cases) {
    std::vector<char32_t> out;
    append_utf8_chars(c.text, out);
    EXPECT_EQ(out, c.chars) << c.text;
  }
}

TEST(TypedChars, OnlyBackspaceAndTheEnterKeysTypeByThemselves) {
  EXPECT_EQ(control_char_for_key(SDL_SCANCODE_BACKSPACE), U'\b');
  EXPECT_EQ(control_char_for_key(SDL_SCANCODE_RETURN), U'\r');
  EXPECT_EQ(control_char_for_key(SDL_SCANCODE_KP_ENTER), U'\r');
  EXPECT_EQ(control_char_for_key(SDL_SCANCODE_TAB), std::nullopt);
  EXPECT_EQ(control_char_for_key(SDL_SCANCODE_A), std::nullopt);
}

}  // namespace
}  // namespace shell
