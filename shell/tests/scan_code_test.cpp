/*
 * Checks the mapping from SDL scancodes to PC set-one scan codes in three ways. A table fixes the
 * codes of chosen keys, a few keys without such a code must land in a separate range, and a sweep
 * over all scancode numbers shows that two keys do not share a code unless they are listed as
 * aliases.
 */
#include "shell/scan_code.hpp"

#include <SDL.h>
#include <gtest/gtest.h>

#include <map>

namespace shell {
namespace {

TEST(ScanCode, KeysTheEditorReadsGiveTheirSetOneCodes) {
  // An extended key carries its E0 prefix in the high byte. Left Ctrl is 29, which is 0x1D, and
  // right Ctrl is 0xE01D; Return is 28, which is 0x1C, and keypad Enter is 0xE01C.
  const std::pair<SDL_Scancode, std::uint32_t> cases[] = {
      {SDL_SCANCODE_ESCAPE, 1},     {SDL_SCANCODE_1, 2},          {SDL_SCANCODE_9, 10},
      {SDL_SCANCODE_0, 11},         {SDL_SCANCODE_TAB, 15},       {SDL_SCANCODE_Q, 16},
      {SDL_SCANCODE_E, 18},         {SDL_SCANCODE_R, 19},         {SDL_SCANCODE_T, 20},
      {SDL_SCANCODE_RETURN, 28},    {SDL_SCANCODE_LCTRL, 29},     {SDL_SCANCODE_A, 30},
      {SDL_SCANCODE_F, 33},         {SDL_SCANCODE_GRAVE, 41},     {SDL_SCANCODE_LSHIFT, 42},
      {SDL_SCANCODE_Z, 44},         {SDL_SCANCODE_X, 45},         {SDL_SCANCODE_V, 47},
      {SDL_SCANCODE_N, 49},         {SDL_SCANCODE_RSHIFT, 54},    {SDL_SCANCODE_LALT, 56},
      {SDL_SCANCODE_KP_7, 71},      {SDL_SCANCODE_KP_9, 73},      {SDL_SCANCODE_KP_MINUS, 74},
      {SDL_SCANCODE_KP_4, 75},      {SDL_SCANCODE_KP_6, 77},      {SDL_SCANCODE_KP_PLUS, 78},
      {SDL_SCANCODE_KP_1, 79},      {SDL_SCANCODE_KP_3, 81},      {SDL_SCANCODE_KP_0, 82},
      {SDL_SCANCODE_KP_PERIOD, 83}, {SDL_SCANCODE_F11, 87},       {SDL_SCANCODE_F12, 88},
      {SDL_SCANCODE_RCTRL, 0xE01D}, {SDL_SCANCODE_RALT, 0xE038},  {SDL_SCANCODE_DELETE, 0xE053},
      {SDL_SCANCODE_INSERT, 0xE052}, {SDL_SCANCODE_KP_ENTER, 0xE01C},
      {SDL_SCANCODE_KP_DIVIDE, 0xE035}, {SDL_SCANCODE_HOME, 0xE047}, {SDL_SCANCODE_UP, 0xE048},
      {SDL_SCANCODE_LEFT, 0xE04B},  {SDL_SCANCODE_DOWN, 0xE050},  {SDL_SCANCODE_PAGEDOWN, 0xE051},
      {SDL_SCANCODE_LGUI, 0xE05B},  {SDL_SCANCODE_PRINTSCREEN, 0xE037},
  };
  for (const auto& [sdl, code] : cases) {
    EXPECT_EQ(pc_scan_code(sdl), code) << SDL_GetScancodeName(sdl);
  }
}

TEST(ScanCode, KeysWithoutASetOneCodeNeverLookLikeRealKeys) {
  for (SDL_Scancode sdl : {SDL_SCANCODE_UNKNOWN, SDL_SCANCODE_AGAIN, SDL_SCANCODE_KP_HEXADECIMAL}) {
    // Adding the SDL number to the base keeps these keys apart from each other. The unknown key is
    // number 0, so it gives the base itself.
    EXPECT_EQ(pc_scan_code(sdl), kUnmappedScanCodeBase + static_cast<std::uint32_t>(sdl)) << sdl;
  }
}

// Two physical keys sharing a code would make one of them unreachable; only the keys that are
// the same key under two names may.
TEST(ScanCode, DistinctKeysGetDistinctCodes) {
  // Holds, for each code, the first scancode that produced it.
  std::map<std::uint32_t, int> first;
  // Goes through every number below the limit, including those without a named key, so the
  // fallback range is checked for clashes too.
  for (int sdl = 0; sdl < SDL_NUM_SCANCODES; ++sdl) {
    const std::uint32_t code = pc_scan_code(sdl);
    ASSERT_NE(code, 0u) << sdl;
    // emplace leaves an existing entry alone, so on a clash it->second is the earlier scancode and
    // sdl the later one.
    auto [it, fresh] = first.emplace(code, sdl);
    if (!fresh) {
      // The lower scancode comes first in each pair. The loop counts upwards, so a pair written
      // the other way round would not match.
      const std::pair<int, int> aliases[] = {{SDL_SCANCODE_BACKSLASH, SDL_SCANCODE_NONUSHASH},
                                             {SDL_SCANCODE_MUTE, SDL_SCANCODE_AUDIOMUTE}};
      bool alias = false;
      for (auto [a, b] : aliases) alias = alias || (it->second == a && sdl == b);
      EXPECT_TRUE(alias) << "scancodes " << it->second << " and " << sdl << " share " << code;
    }
  }
}

}  // namespace
}  // namespace shell
