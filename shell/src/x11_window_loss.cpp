#include "x11_window_loss.hpp"

#ifdef SHELL_WITH_X11

#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <atomic>

namespace shell {
namespace {

// Xlib's handler gets no context of ours: the one watch there can be at a time keeps its
// window here.
std::atomic<XID> watched_window{0};
std::atomic<bool> window_lost{false};
Display* watched_display = nullptr;
XErrorHandler earlier_handler = nullptr;

int on_x_error(Display* display, XErrorEvent* error) {
  const XID window = watched_window.load();
  if (window != 0 && error->resourceid == window) {
    window_lost.store(true);
    return 0;
  }
  return earlier_handler != nullptr ? earlier_handler(display, error) : 0;
}

}  // namespace

std::unique_ptr<X11WindowLoss> X11WindowLoss::watch(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (watched_window.load() != 0 || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE ||
      info.subsystem != SDL_SYSWM_X11) {
    return nullptr;
  }
  window_lost.store(false);
  watched_display = info.info.x11.display;
  watched_window.store(info.info.x11.window);
  earlier_handler = XSetErrorHandler(on_x_error);
  return std::unique_ptr<X11WindowLoss>(new X11WindowLoss());
}

X11WindowLoss::~X11WindowLoss() {
  // The errors of requests still on their way (destroying a window that is gone) arrive now,
  // while they are still ours to take.
  XSync(watched_display, False);
  XSetErrorHandler(earlier_handler);
  watched_display = nullptr;
  earlier_handler = nullptr;
  watched_window.store(0);
}

bool X11WindowLoss::lost() const { return window_lost.load(); }

}  // namespace shell

#else

namespace shell {

std::unique_ptr<X11WindowLoss> X11WindowLoss::watch(SDL_Window*) { return nullptr; }
X11WindowLoss::~X11WindowLoss() = default;
bool X11WindowLoss::lost() const { return false; }

}  // namespace shell

#endif
