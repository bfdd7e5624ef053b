#include "shell/sdl_event.hpp"

#include <gtest/gtest.h>

namespace shell {
namespace {

// The key code is derived from the scancode, so the expected values below can be written out
// without knowing a keyboard layout.
SDL_Event key(Uint32 type, SDL_Scancode sc, bool repeat = false) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.scancode = sc;
  e.key.keysym.sym = 1000 + sc;  // the layout's key code is passed through untouched
  e.key.repeat = repeat ? 1 : 0;
  return e;
}

std::vector<PlatformEvent> translate(std::initializer_list<SDL_Event> events, float scale = 1.0f) {
  std::vector<PlatformEvent> out;
  // All events append to one vector, so the output keeps the order of the input.
  for (const auto& e : events) translate_sdl_event(e, WindowMetrics{{1024, 768}, scale}, out);
  return out;
}

TEST(SdlEvent, KeysCarryScanCodesAndEditingKeysTypeIncludingRepeats) {
  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  // Three bytes but two characters: C3 A9 is the UTF-8 form of U+00E9, so this one event gives two
  // ReceivedCharacter entries.
  std::snprintf(text.text.text, sizeof text.text.text, "%s", "h\xC3\xA9");
  // H types nothing on its key event, as its character comes with the text event. Backspace and
  // keypad Enter get no text event, so their key presses must supply the character.
  const auto out = translate({key(SDL_KEYDOWN, SDL_SCANCODE_H), text,
                              key(SDL_KEYDOWN, SDL_SCANCODE_BACKSPACE),
                              key(SDL_KEYDOWN, SDL_SCANCODE_BACKSPACE, true),
                              key(SDL_KEYUP, SDL_SCANCODE_BACKSPACE),
                              key(SDL_KEYDOWN, SDL_SCANCODE_KP_ENTER)});
  // The key event comes before its character. A repeated Backspace types 8 again, while its
  // release types nothing.
  const std::vector<PlatformEvent> expected = {
      KeyboardInput{0x23, 1000 + SDL_SCANCODE_H, ButtonState::Pressed, false},
      ReceivedCharacter{U'h'},
      ReceivedCharacter{0xE9},
      KeyboardInput{0x0E, 1000 + SDL_SCANCODE_BACKSPACE, ButtonState::Pressed, false},
      ReceivedCharacter{8},
      KeyboardInput{0x0E, 1000 + SDL_SCANCODE_BACKSPACE, ButtonState::Pressed, true},
      ReceivedCharacter{8},
      KeyboardInput{0x0E, 1000 + SDL_SCANCODE_BACKSPACE, ButtonState::Released, false},
      KeyboardInput{0xE01C, 1000 + SDL_SCANCODE_KP_ENTER, ButtonState::Pressed, false},
      ReceivedCharacter{13},
  };
  EXPECT_EQ(out, expected);
}

TEST(SdlEvent, CursorIsReportedFromTheBottomLeftAndMotionKeepsDeviceDirections) {
  SDL_Event motion{};
  motion.type = SDL_MOUSEMOTION;
  // The top left corner in SDL's terms. Measured from the bottom it becomes (0, 768), which shows
  // the flip; the centre would read 384 either way.
  motion.motion.x = 0;
  motion.motion.y = 0;
  motion.motion.xrel = 10;
  // Stays -4 in the output: the flip applies to the cursor position and not to the motion.
  motion.motion.yrel = -4;
  // A copy, so it carries the same relative motion and differs only in position.
  SDL_Event centre = motion;
  centre.motion.x = 512;
  centre.motion.y = 384;
  SDL_Event down{};
  down.type = SDL_MOUSEBUTTONDOWN;
  down.button.button = SDL_BUTTON_MIDDLE;
  SDL_Event up = down;
  up.type = SDL_MOUSEBUTTONUP;
  up.button.button = SDL_BUTTON_RIGHT;
  // One motion event gives two entries, first the movement and then the new position.
  const std::vector<PlatformEvent> expected = {
      MouseMotion{{10, -4}}, CursorMoved{{0, 768}},  MouseMotion{{10, -4}}, CursorMoved{{512, 384}},
      MouseButtonInput{MouseButton::Middle, ButtonState::Pressed},
      MouseButtonInput{MouseButton::Right, ButtonState::Released}};
  EXPECT_EQ(translate({motion, centre, down, up}), expected);
  // At scale factor 2 the cursor stays logical and the motion counts physical pixels.
  const std::vector<PlatformEvent> scaled = {MouseMotion{{20, -8}}, CursorMoved{{512, 384}}};
  // The motion of (10, -4) doubles to (20, -8), while the position is still (512, 384).
  EXPECT_EQ(translate({centre}, 2.0f), scaled);
}

TEST(SdlEvent, WindowEvents) {
  // data1 and data2 carry the new width and height for a size change; the other window events here
  // leave them at 0.
  auto window = [](Uint8 what, int w = 0, int h = 0) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    e.window.data1 = w;
    e.window.data2 = h;
    return e;
  };
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  // The resize takes its scale of 1 from the metrics passed in, as the SDL event holds none.
  // Closing the window and SDL_QUIT both become a close request, hence two at the end.
  const std::vector<PlatformEvent> expected = {WindowFocused{false}, WindowFocused{true},
                                               WindowResized{{800, 600}, 1.0f},
                                               WindowCloseRequested{}, WindowCloseRequested{}};
  EXPECT_EQ(translate({window(SDL_WINDOWEVENT_FOCUS_LOST), window(SDL_WINDOWEVENT_FOCUS_GAINED),
                       window(SDL_WINDOWEVENT_SIZE_CHANGED, 800, 600), window(SDL_WINDOWEVENT_CLOSE),
                       quit}),
            expected);
}

TEST(SdlEvent, EventsThatUncoverOrReshapeTheWindowRedrawIt) {
  auto window = [](Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
  };
  auto of_type = [](Uint32 type) {
    SDL_Event e{};
    e.type = type;
    return e;
  };
  struct Case {
    SDL_Event event;
    bool redraws;
  };
  const Case cases[] = {
      {window(SDL_WINDOWEVENT_EXPOSED), true},
      {window(SDL_WINDOWEVENT_SHOWN), true},
      {window(SDL_WINDOWEVENT_RESTORED), true},
      {window(SDL_WINDOWEVENT_MAXIMIZED), true},
      {window(SDL_WINDOWEVENT_RESIZED), true},
      {window(SDL_WINDOWEVENT_SIZE_CHANGED), true},
      {window(SDL_WINDOWEVENT_FOCUS_GAINED), true},
      {window(SDL_WINDOWEVENT_FOCUS_LOST), true},
      {window(SDL_WINDOWEVENT_DISPLAY_CHANGED), true},
      {of_type(SDL_RENDER_TARGETS_RESET), true},
      {of_type(SDL_RENDER_DEVICE_RESET), true},
      {window(SDL_WINDOWEVENT_MOVED), false},
      {window(SDL_WINDOWEVENT_ENTER), false},
      {window(SDL_WINDOWEVENT_HIDDEN), false},
      {window(SDL_WINDOWEVENT_CLOSE), false},
      {key(SDL_KEYDOWN, SDL_SCANCODE_A), false},
      {of_type(SDL_MOUSEMOTION), false},
      {of_type(SDL_TEXTINPUT), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(redraws_window(c.event), c.redraws)
        << "type " << c.event.type << " window event " << int(c.event.window.event);
  }
}

}  // namespace
}  // namespace shell
