// Destroys an X window from another client, as a window manager or another program may: the
// window's owner learns of it only from the errors of its next requests.
// usage: destroy_window WINDOW_ID (decimal, as xdotool prints it, or 0x hexadecimal)

#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: destroy_window WINDOW_ID\n");
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "cannot open the display\n");
    return 1;
  }
  XDestroyWindow(display, static_cast<Window>(std::strtoul(argv[1], nullptr, 0)));
  // A window that does not exist ends the program here, with Xlib's error on standard error.
  XSync(display, False);
  XCloseDisplay(display);
  return 0;
}
