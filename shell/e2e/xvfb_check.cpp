// Opens a real window, draws a red sprite and a white text on the mid-grey background, and
// reports on stdout when it is drawn ("READY") and which keys arrive ("KEY <scan code>").
// Escape or a close request ends it; so does a time limit, with a failure.

#include <chrono>
#include <cstdio>
#include <variant>

#include "shell/asset_server.hpp"
#include "shell/draw_list.hpp"
#include "shell/log.hpp"
#include "shell/sdl_window.hpp"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s ASSETS_FOLDER\n", argv[0]);
    return 2;
  }
  shell::init_logging();
  auto window = shell::SdlWindow::open({"Tavrel check", 1024, 768, false, true});
  if (!window) {
    std::fprintf(stderr, "%s\n", window.error().c_str());
    return 1;
  }
  shell::AssetServer assets(argv[1]);
  const auto font = assets.load_font("fonts/FiraSans-Regular.ttf");
  if (!assets.fonts().get(font)) return 1;

  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  bool ready = false;
  std::vector<shell::PlatformEvent> events;
  while (std::chrono::steady_clock::now() < deadline) {
    events.clear();
    (*window)->poll_events(events);
    for (const auto& e : events) {
      if (std::holds_alternative<shell::WindowCloseRequested>(e)) return 0;
      if (const auto* k = std::get_if<shell::KeyboardInput>(&e); k && k->state == shell::ButtonState::Pressed) {
        std::printf("KEY %u\n", k->scan_code);
        std::fflush(stdout);
        if (k->scan_code == 1) return 0;
      }
    }
    const auto m = (*window)->metrics();
    shell::DrawListBuilder b({0, 0, shell::kCamera2dZ}, m.logical_size, shell::Color::rgb(0.5f, 0.5f, 0.5f));
    b.sprite({{}, shell::Color::rgb(1, 0, 0), shell::Vec2{200, 200}}, {1, 1}, {0, 0, 1});
    b.text({{{"Tavrel", {font, 60.0f, shell::Color::white()}}}}, {0, 250, 2});
    b.ui_text({{{"help text", {font, 20.0f, shell::Color::white()}}}, {}});
    (*window)->present(b.finish(), assets);
    if (!ready) {
      ready = true;
      std::printf("READY %s\n", (*window)->renderer_name().c_str());
      std::fflush(stdout);
    }
    SDL_Delay(10);
  }
  std::fprintf(stderr, "no Escape within the time limit\n");
  return 1;
}
