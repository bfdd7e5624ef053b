#pragma once
// One real SDL window with its 2D renderer. Prefers an accelerated renderer and falls back to
// SDL's software renderer.

#include <SDL.h>

#include <chrono>
#include <expected>
#include <memory>
#include <string>
#include <vector>

#include "shell/asset_server.hpp"
#include "shell/draw_list.hpp"
#include "shell/input_events.hpp"
#include "shell/sdl_event.hpp"
#include "shell/window.hpp"

namespace shell {

class SdlRenderer;
class X11WindowLoss;

class SdlWindow {
 public:
  static std::expected<std::unique_ptr<SdlWindow>, std::string> open(const WindowSettings& settings);
  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  // Drains SDL's queue into window events, in arrival order; a window that another client
  // destroyed gives a close request. Whether one of them means the window must be drawn again
  // whatever the frame shows (see redraws_window).
  bool poll_events(std::vector<PlatformEvent>& out);
  void present(const DrawList& list, const AssetServer& assets);
  WindowMetrics metrics() const;
  // One refresh of the window's display; 60 Hz where the display does not say.
  std::chrono::nanoseconds refresh_interval() const;
  std::string renderer_name() const;
  // The last presented frame's pixels, RGBA row by row (for checks of what is on screen).
  std::vector<std::uint8_t> read_pixels(int& width, int& height) const;

 private:
  SdlWindow() = default;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<SdlRenderer> draw_;
  std::unique_ptr<X11WindowLoss> loss_;
  bool ttf_ = false;
};

}  // namespace shell
