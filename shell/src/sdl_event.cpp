/*
 * Turns SDL events into platform events appended to the caller's list, and separately tells which
 * SDL events call for drawing the window again. One SDL event may give no platform event, one or
 * several. The two answers are independent: a size change gives both an event and a redraw, while
 * an exposed window gives only the redraw.
 */
#include "shell/sdl_event.hpp"

#include "shell/scan_code.hpp"
#include "shell/typed_chars.hpp"

namespace shell {
namespace {

// Buttons beyond these three, such as the side buttons, all become Other and cannot be told apart
// afterwards.
MouseButton mouse_button(Uint8 b) {
  switch (b) {
    case SDL_BUTTON_LEFT: return MouseButton::Left;
    case SDL_BUTTON_RIGHT: return MouseButton::Right;
    case SDL_BUTTON_MIDDLE: return MouseButton::Middle;
    default: return MouseButton::Other;
  }
}

}  // namespace

void translate_sdl_event(const SDL_Event& event, const WindowMetrics& metrics,
                         std::vector<PlatformEvent>& out) {
  switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const auto& k = event.key;
      const bool down = event.type == SDL_KEYDOWN;
      out.emplace_back(KeyboardInput{pc_scan_code(k.keysym.scancode), k.keysym.sym,
                                     down ? ButtonState::Pressed : ButtonState::Released,
                                     k.repeat != 0});
      // SDL's text input does not report keys such as Backspace, so their character is made here
      // from the key press. It follows its key event, and a repeated press gives it again.
      if (down) {
        if (auto c = control_char_for_key(k.keysym.scancode)) out.emplace_back(ReceivedCharacter{*c});
      }
      break;
    }
    case SDL_TEXTINPUT: {
      // One text event may carry several characters; "ab" becomes two events in that order.
      std::vector<char32_t> chars;
      append_utf8_chars(event.text.text, chars);
      for (char32_t c : chars) out.emplace_back(ReceivedCharacter{c});
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      out.emplace_back(MouseButtonInput{
          mouse_button(event.button.button),
          event.type == SDL_MOUSEBUTTONDOWN ? ButtonState::Pressed : ButtonState::Released});
      break;
    case SDL_MOUSEMOTION: {
      const auto& m = event.motion;
      // SDL measures motion in logical pixels; device units are physical pixels.
      out.emplace_back(MouseMotion{{static_cast<float>(m.xrel) * metrics.scale_factor,
                                    static_cast<float>(m.yrel) * metrics.scale_factor}});
      // SDL counts y down from the top, while the cursor position counts up from the bottom: in a
      // window 600 high, 150 becomes 450. Unlike the motion, it stays in logical pixels.
      out.emplace_back(CursorMoved{
          {static_cast<float>(m.x), metrics.logical_size.y - static_cast<float>(m.y)}});
      break;
    }
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED: out.emplace_back(WindowFocused{true}); break;
        case SDL_WINDOWEVENT_FOCUS_LOST: out.emplace_back(WindowFocused{false}); break;
        case SDL_WINDOWEVENT_CLOSE: out.emplace_back(WindowCloseRequested{}); break;
        // SDL sends this for every change of size, and SDL_WINDOWEVENT_RESIZED in addition when
        // the change came from outside the program; handling both would report one resize twice.
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          out.emplace_back(WindowResized{{static_cast<float>(event.window.data1),
                                          static_cast<float>(event.window.data2)},
                                         metrics.scale_factor});
          break;
        default: break;
      }
      break;
    // SDL also sends this after the last window is asked to close, so one click may give two
    // requests.
    case SDL_QUIT: out.emplace_back(WindowCloseRequested{}); break;
    default: break;
  }
}

bool redraws_window(const SDL_Event& event) {
  switch (event.type) {
    // After a reset the renderer's textures have lost their contents, so an unchanged draw list
    // must still be drawn again.
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET: return true;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_RESIZED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_DISPLAY_CHANGED: return true;
        default: return false;
      }
    default: return false;
  }
}

}  // namespace shell
