/*
 * Owns the SDL window and renderer together with the start and shutdown of SDL. Opening goes step
 * by step, and after a failure the destructor undoes the steps that were done. In use, the caller
 * polls events and then presents a draw list when needed; both calls measure the window afresh, so
 * the scale follows a change of size or display.
 */
#include "shell/sdl_window.hpp"

#include <SDL_ttf.h>
#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include <cmath>

#include "shell/sdl_renderer.hpp"
#include "x11_window_loss.hpp"

namespace shell {

std::expected<std::unique_ptr<SdlWindow>, std::string> SdlWindow::open(const WindowSettings& settings) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    return std::unexpected(fmt::format("cannot start SDL video: {}", SDL_GetError()));
  }
  // From here on a failed return destroys this object, so its members must tell how far the
  // opening got.
  std::unique_ptr<SdlWindow> w(new SdlWindow());
  if (TTF_Init() != 0) return std::unexpected(fmt::format("cannot start SDL_ttf: {}", TTF_GetError()));
  // Set only after TTF_Init succeeds, so that TTF_Quit is called only to match it.
  w->ttf_ = true;
  Uint32 flags = SDL_WINDOW_SHOWN | SDL_WINDOW_ALLOW_HIGHDPI;
  if (settings.resizable) flags |= SDL_WINDOW_RESIZABLE;
  w->window_ = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                static_cast<int>(std::lround(settings.width)),
                                static_cast<int>(std::lround(settings.height)), flags);
  if (!w->window_) return std::unexpected(fmt::format("cannot open a window: {}", SDL_GetError()));
  // Only the accelerated renderer is asked for vsync. The software one is not, and the frame pacer
  // finds out by measuring whether presents wait.
  const Uint32 vsync = settings.vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
  w->renderer_ = SDL_CreateRenderer(w->window_, -1, SDL_RENDERER_ACCELERATED | vsync);
  if (!w->renderer_) {
    spdlog::warn("No accelerated renderer ({}); using the software renderer", SDL_GetError());
    w->renderer_ = SDL_CreateRenderer(w->window_, -1, SDL_RENDERER_SOFTWARE);
  }
  if (!w->renderer_) return std::unexpected(fmt::format("cannot make a renderer: {}", SDL_GetError()));
  // After the renderer: an OpenGL one makes SDL create the window anew.
  w->loss_ = X11WindowLoss::watch(w->window_);
  SDL_SetRenderDrawBlendMode(w->renderer_, SDL_BLENDMODE_BLEND);
  w->draw_ = std::make_unique<SdlRenderer>(w->renderer_);
  SDL_StartTextInput();
  spdlog::info("Window \"{}\" opened with the {} renderer", settings.title, w->renderer_name());
  return w;
}

// Runs after a partial opening too, hence the checks. The drawing helper goes before the renderer
// it was given, and the renderer before its window. The loss watch must end before SDL video does,
// because its destructor still uses the X display.
SdlWindow::~SdlWindow() {
  draw_.reset();
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  // Only now: destroying what another client destroyed already gives errors about it.
  loss_.reset();
  if (ttf_) TTF_Quit();
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  SDL_Quit();
}

WindowMetrics SdlWindow::metrics() const {
  int w = 0, h = 0, pw = 0, ph = 0;
  SDL_GetWindowSize(window_, &w, &h);
  SDL_GetRendererOutputSize(renderer_, &pw, &ph);
  // An output 1600 pixels wide for a window 800 wide gives 2. A width of zero gives 1 instead of a
  // division by zero.
  const float scale = w > 0 && pw > 0 ? static_cast<float>(pw) / static_cast<float>(w) : 1.0f;
  return {{static_cast<float>(w), static_cast<float>(h)}, scale};
}

std::string SdlWindow::renderer_name() const {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer_, &info) != 0 || !info.name) return "unknown";
  return info.name;
}

bool SdlWindow::poll_events(std::vector<PlatformEvent>& out) {
  const WindowMetrics m = metrics();
  bool redraw = false;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    translate_sdl_event(e, m, out);
    redraw = redraw || redraws_window(e);
  }
  // A lost window stays lost, so each later poll adds another close request until the loop ends.
  if (loss_ && loss_->lost()) {
    spdlog::info("The window was destroyed from outside");
    out.emplace_back(WindowCloseRequested{});
  }
  return redraw;
}

std::chrono::nanoseconds SdlWindow::refresh_interval() const {
  SDL_DisplayMode mode{};
  const int display = SDL_GetWindowDisplayIndex(window_);
  // SDL reports a rate of 0 when it is unknown; that and a failed query count as 60 Hz, or
  // 16666666 ns after integer division.
  const int hz =
      display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0 ? mode.refresh_rate : 60;
  return std::chrono::nanoseconds(std::chrono::seconds(1)) / hz;
}

void SdlWindow::present(const DrawList& list, const AssetServer& assets) {
  const WindowMetrics m = metrics();
  // With a scale factor of 2, a length of 10 given to SDL covers 20 pixels.
  SDL_RenderSetScale(renderer_, m.scale_factor, m.scale_factor);
  draw_->draw(list, assets);
}

// Gives four bytes per pixel with no padding between rows. An empty result means the read failed,
// even though width and height have been set.
std::vector<std::uint8_t> SdlWindow::read_pixels(int& width, int& height) const {
  SDL_GetRendererOutputSize(renderer_, &width, &height);
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
  if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ABGR8888, pixels.data(), width * 4) != 0) {
    pixels.clear();
  }
  return pixels;
}

}  // namespace shell
