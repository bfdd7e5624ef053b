/*
 * Registers the resources and events of the shell and installs the window loop as the app's
 * runner. Each turn of the loop polls events, runs a frame, presents it if the gate finds a
 * change, and sleeps until the start the pacer gives. The window opens when the runner starts, not
 * in build, so a runner set later can replace the loop and no window appears.
 */
#include "shell/plugin.hpp"

#include <spdlog/spdlog.h>

#include <chrono>
#include <thread>
#include <utility>

#include "ecs/transform.hpp"
#include "shell/asset_server.hpp"
#include "shell/frame.hpp"
#include "shell/frame_pacer.hpp"
#include "shell/log.hpp"
#include "shell/present_gate.hpp"
#include "shell/sdl_window.hpp"

namespace shell {
namespace {

void run_sdl(ecs::App& app) {
  const WindowSettings settings = app.world().resource<WindowSettings>()->get();
  auto window = SdlWindow::open(settings);
  if (!window) {
    spdlog::error("Could not open the window: {}", window.error());
    return;
  }
  const WindowMetrics m = (*window)->metrics();
  // Replaces the requested size and scale that build put in with the ones the window really got.
  app.world().resource_mut<Window>()->get_mut() = Window{settings.title, m.logical_size, m.scale_factor, true};
  std::vector<PlatformEvent> events;
  PresentGate gate;
  FramePacer pacer((*window)->refresh_interval(), settings.vsync, FramePacer::Clock::now());
  for (;;) {
    events.clear();
    const bool redraw = (*window)->poll_events(events);
    FrameOutcome frame = run_frame(app, events);
    // The frame that asks to exit is not presented.
    if (frame.exit) break;
    const AssetServer& assets = app.world().resource<AssetServer>()->get();
    const bool presented = gate.offer(std::move(frame.draw_list), assets, redraw);
    // The draw list was moved into the gate, so it is drawn from there.
    if (presented) (*window)->present(gate.frame(), assets);
    const FramePacer::Pacing before = pacer.pacing();
    // The clock is read after the present, so time spent waiting in it counts; the pacer tells
    // vsync by that.
    const auto next = pacer.next_frame(FramePacer::Clock::now(), presented);
    if (before == FramePacer::Pacing::Measuring && pacer.pacing() == FramePacer::Pacing::Vsync) {
      spdlog::info("Frames are paced by vsync");
    } else if (before == FramePacer::Pacing::Measuring && pacer.pacing() == FramePacer::Pacing::Timer) {
      spdlog::info("The present does not wait for vsync: frames are paced by a timer every {} us",
                   std::chrono::duration_cast<std::chrono::microseconds>(pacer.interval()).count());
    }
    std::this_thread::sleep_until(next);
  }
}

}  // namespace

void DefaultPlugins::build(ecs::App& app) const {
  init_logging();
  app.insert_resource(window);
  app.insert_resource(Window{window.title, {window.width, window.height}, 1.0f, true});
  app.init_resource<ClearColor>();
  app.init_resource<KeyInput>();
  app.init_resource<MouseInput>();
  // An asset server or dialog service inserted earlier is kept, which lets a caller choose its own
  // before adding the plugin.
  if (!app.world().has_resource<AssetServer>()) app.insert_resource(AssetServer(AssetServer::default_root()));
  if (!app.world().has_resource<DialogService>()) {
    app.insert_resource(DialogService{std::make_shared<ZenityDialogs>()});
  }
  app.add_event<KeyboardInput>()
      .add_event<ReceivedCharacter>()
      .add_event<MouseButtonInput>()
      .add_event<MouseMotion>()
      .add_event<CursorMoved>()
      .add_event<WindowFocused>()
      .add_event<WindowCloseRequested>()
      .add_event<WindowResized>()
      .add_event<ecs::AppExit>();
  app.add_plugin(ecs::TransformPlugin{});
  app.set_runner(run_sdl);
}

}  // namespace shell
