#pragma once
// Another X client may destroy our window (XDestroyWindow). Xlib's default answer to the
// errors that follow is to end the program with status 1, before the app has stopped its
// threads and removed its cache folder. While a watch is installed, an error about the window
// only marks it lost, so the loop ends as on a close request; other errors go to the handler
// that was there before.

#include <SDL.h>

#include <memory>

namespace shell {

class X11WindowLoss {
 public:
  // None when the window is no X11 window (or the build has no X11).
  static std::unique_ptr<X11WindowLoss> watch(SDL_Window* window);
  // Takes the errors still on their way, then puts the earlier handler back; before the
  // display is closed.
  ~X11WindowLoss();
  X11WindowLoss(const X11WindowLoss&) = delete;
  X11WindowLoss& operator=(const X11WindowLoss&) = delete;

  bool lost() const;

 private:
  X11WindowLoss() = default;
};

}  // namespace shell
