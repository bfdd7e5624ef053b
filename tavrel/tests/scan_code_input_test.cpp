/*
 * Tests how shell key codes become the editor's scan codes, how scan codes become digits, and how
 * the pressed, just pressed and just released sets change from frame to frame. The first two tests
 * call the mapping functions directly from tables. The others send key events into a headless
 * editor, step it and read the resulting sets.
 */
#include "tavrel/scan_code_input.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "support/editor_fixture.hpp"

namespace tavrel::scan_code_input {
namespace {

using test::EditorFixture;

TEST(ScanCodeInput, MapsTheShellCodes) {
  struct Range {
    std::uint32_t first;
    // Inclusive, so a range for a single code repeats it in both fields.
    std::uint32_t last;
    // Added to the code when accepted; none: rejected.
    std::optional<std::int64_t> shift;
  };
  // The ranges cover the codes from 0 to 0x10200 without a gap, so a change to any mapping in that
  // span shows up. The last range lies above 16 bits: a code cut down to 16 bits would turn
  // 0x10001 into the accepted code 1.
  const Range ranges[] = {
      {0, 68, 0},
      {69, 69, std::nullopt},
      {70, 83, 0},
      {84, 85, std::nullopt},
      {86, 88, 0},
      {89, 96, std::nullopt},
      {97, 97, 0},
      {98, 98, std::nullopt},
      {99, 100, 0},
      {101, 101, std::nullopt},
      {102, 109, 0},
      {110, 110, std::nullopt},
      {111, 111, 0},
      {112, 124, std::nullopt},
      {125, 125, 0},
      {126, 0xDFFF, std::nullopt},
      // Extended: Right Ctrl, Print Screen, Home to Page Down, Delete, Left Windows renumbered.
      {0xE01D, 0xE01D, 97 - 0xE01D},
      {0xE037, 0xE037, 99 - 0xE037},
      {0xE047, 0xE049, 102 - 0xE047},
      {0xE04A, 0xE04A, std::nullopt},
      {0xE04B, 0xE04B, 105 - 0xE04B},
      {0xE04C, 0xE04C, std::nullopt},
      {0xE04D, 0xE04D, 106 - 0xE04D},
      {0xE04E, 0xE04E, std::nullopt},
      {0xE04F, 0xE051, 107 - 0xE04F},
      {0xE053, 0xE053, 111 - 0xE053},
      {0xE05B, 0xE05B, 125 - 0xE05B},
      // Keypad Enter and /, Insert and two more keep their raw value.
      {0xE01C, 0xE01C, 0},
      {0xE035, 0xE035, 0},
      {0xE045, 0xE045, 0},
      {0xE052, 0xE052, 0},
      {0xE059, 0xE059, 0},
      // Right Alt and other extended keys, and the keys the layer has no set-1 code for.
      {0xE000, 0xE01B, std::nullopt},
      {0xE01E, 0xE034, std::nullopt},
      {0xE036, 0xE036, std::nullopt},
      {0xE039, 0xE044, std::nullopt},
      {0xE046, 0xE046, std::nullopt},
      {0xE054, 0xE058, std::nullopt},
      {0xE05A, 0xE05A, std::nullopt},
      {0xE038, 0xE038, std::nullopt},
      {0xE05C, 0xFFFF, std::nullopt},
      {0x10000, 0x10200, std::nullopt},
  };
  for (const Range& range : ranges) {
    for (std::uint32_t code = range.first; code <= range.last; ++code) {
      // The sum is made in signed 64 bits, so a negative shift works: 0xE048 is 57416, its shift
      // is 102 - 57415 = -57313, and the result is 103.
      const std::optional<ScanCode> expected =
          range.shift ? std::optional<ScanCode>(static_cast<ScanCode>(code + *range.shift)) : std::nullopt;
      // Stops at the first mismatch, as one wrong rule could otherwise report thousands of codes.
      ASSERT_EQ(scan_code(code), expected) << "shell code " << code;
    }
  }
}

TEST(ScanCodeInput, DigitsOfTheNumberRowAndTheKeypad) {
  // On the number row the digit is the code minus one, from 2 for digit 1 to 10 for digit 9, and
  // 11 stands for 0. The keypad runs in rows of three, 71 to 73, 75 to 77 and 79 to 81, with 82
  // for 0; the codes between the rows, 74 and 78, must give no digit.
  const std::pair<ScanCode, std::optional<std::uint8_t>> cases[] = {
      {1, std::nullopt},
      {2, 1},
      {3, 2},
      {10, 9},
      {11, 0},
      {12, std::nullopt},
      {71, 7},
      {72, 8},
      {73, 9},
      {74, std::nullopt},
      {75, 4},
      {76, 5},
      {77, 6},
      {78, std::nullopt},
      {79, 1},
      {80, 2},
      {81, 3},
      {82, 0},
      {83, std::nullopt},
      {102, std::nullopt},
      {103, std::nullopt},
      {109, std::nullopt},
  };
  for (const auto& [code, digit] : cases) EXPECT_EQ(scan_code_to_digit(code), digit) << "code " << code;
}

TEST(ScanCodeInput, AnUnknownKeyIsLoggedAndTheOthersStillCount) {
  EditorFixture editor;
  // 0xE038 and the left Alt code 56 share their low byte, so the log line is what shows that the
  // right key was refused and not shortened to 56.
  editor.press_key(test::keys::kRightAlt);
  editor.press_key(test::keys::kLeftAlt);
  editor.press_key(0xE052);  // Insert
  editor.step();
  EXPECT_TRUE(
      editor.logged("ScanCode has not been implemented: KeyboardInput { scan_code: 57400, key_code: 0, "
                    "state: Pressed }"));
  // 57426 is 0xE052, which keeps its raw value, and 56 comes from left Alt. The refused key leaves
  // no entry and does not stop the two events after it.
  EXPECT_EQ(editor.scan_input().pressed, (std::set<ScanCode>{56, 57426}));
}

// One frame of a lifecycle case: what the window sends, and the three sets after the frame.
struct Frame {
  std::vector<std::pair<std::uint32_t, bool>> keys;  // code, pressed
  // Sent after the frame's keys, so the editor meets both in the same frame.
  bool focus_lost = false;
  std::set<ScanCode> pressed;
  std::set<ScanCode> just_pressed;
  std::set<ScanCode> just_released;
};

TEST(ScanCodeInput, KeysLiveOneFrameInTheJustSets) {
  constexpr std::uint32_t a = 30;
  constexpr std::uint32_t b = 48;
  struct Case {
    const char* name;
    std::vector<Frame> frames;
  };
  // A held key stays in the pressed set, and further presses of it do not bring it back into the
  // just pressed set. A press and release within one frame leave a trace in both just sets though
  // the key ends up not held. Losing focus empties both just sets for that frame but keeps the
  // held key, whose later release is still reported.
  const Case cases[] = {
      {"press, repeats, release",
       {{{{a, true}}, false, {a}, {a}, {}},
        {{{a, true}, {a, true}}, false, {a}, {}, {}},
        {{}, false, {a}, {}, {}},
        {{{a, false}}, false, {}, {}, {a}},
        {{}, false, {}, {}, {}}}},
      {"press and release in one frame", {{{{a, true}, {a, false}}, false, {}, {a}, {a}}}},
      {"release without a press", {{{{b, false}}, false, {}, {}, {b}}}},
      // The window lost focus without sending releases: held keys stay until theirs come.
      {"focus lost in the frame of a press",
       {{{{a, true}, {b, false}}, true, {a}, {}, {}}, {{{a, false}}, false, {}, {}, {a}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new editor for each case, so keys held at the end of one cannot leak into the next.
    EditorFixture editor;
    for (std::size_t i = 0; i < c.frames.size(); ++i) {
      const Frame& frame = c.frames[i];
      for (const auto& [code, down] : frame.keys) {
        if (down) {
          // A repeat is sent as the very same event as the first press, so it can be told apart
          // only by the key being held already.
          editor.headless().inject(shell::KeyboardInput{code, 0, shell::ButtonState::Pressed, false});
        } else {
          editor.headless().inject(shell::KeyboardInput{code, 0, shell::ButtonState::Released, false});
        }
      }
      if (frame.focus_lost) editor.headless().inject(shell::WindowFocused{false});
      editor.step();
      const ScanCodeInput& input = editor.scan_input();
      EXPECT_EQ(input.pressed, frame.pressed) << "frame " << i;
      EXPECT_EQ(input.just_pressed, frame.just_pressed) << "frame " << i;
      EXPECT_EQ(input.just_released, frame.just_released) << "frame " << i;
    }
  }
}

}  // namespace
}  // namespace tavrel::scan_code_input
