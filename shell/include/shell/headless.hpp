#pragma once
// The app without a window or GPU. A test injects what a window would report, steps frames
// and reads the world and what would have been drawn.
//
//   shell::HeadlessApp h;                 // DefaultPlugins with scripted dialogs
//   h.app().add_plugin(EditorPlugin{});
//   h.press_key(30);                      // A
//   h.step();
//   h.draw_list().world, h.ui_texts(), h.world().resource<...>()

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ecs/app.hpp"
#include "ecs/state.hpp"
#include "shell/dialogs.hpp"
#include "shell/draw_list.hpp"
#include "shell/input_events.hpp"
#include "shell/present_gate.hpp"
#include "shell/window.hpp"

namespace shell {

class HeadlessApp {
 public:
  explicit HeadlessApp(WindowSettings window = {},
                       std::filesystem::path assets = std::filesystem::path());  // empty: default folder
  HeadlessApp(const HeadlessApp&) = delete;
  HeadlessApp& operator=(const HeadlessApp&) = delete;

  ecs::App& app() { return app_; }
  ecs::World& world() { return app_.world(); }
  ScriptedDialogs& dialogs() { return *dialogs_; }

  // Queued for the next step, in order.
  void inject(PlatformEvent event);
  void press_key(std::uint32_t scan_code, bool repeat = false);
  void release_key(std::uint32_t scan_code);
  void type(std::u32string_view text);
  void press_mouse(MouseButton button);
  void release_mouse(MouseButton button);
  void move_mouse(Vec2 delta);
  void move_cursor(Vec2 position);  // bottom-left origin, y up
  // Losing focus first releases every held key, as the real window does.
  void set_focus(bool focused);
  void request_close();

  // Runs up to n frames; false once the app has asked to exit or the window to close.
  bool step(int n = 1);
  // Steps until `done` holds after a frame, at most max_frames, waiting `pause` between frames
  // for work on other threads. Whether `done` was reached.
  bool step_until(const std::function<bool(ecs::World&)>& done, int max_frames,
                  std::chrono::milliseconds pause = std::chrono::milliseconds(1));

  // The current value of a state machine, none when the app has no such state.
  template <class S>
  const S* state() {
    auto machine = app_.world().resource<ecs::StateMachine<S>>();
    return machine ? &machine->get().current : nullptr;
  }

  bool exited() const { return exited_; }
  std::uint64_t frames() const { return frames_; }
  const DrawList& draw_list() const { return gate_.frame(); }
  // Whether the last frame would have been presented on a window: what it draws differs from
  // the frame presented before it, or a resize or focus change came with it (see PresentGate).
  bool presented() const { return presented_; }
  // Each UI text of the last frame as its sections joined, in draw order.
  std::vector<std::string> ui_texts() const;

 private:
  ecs::App app_;
  std::shared_ptr<ScriptedDialogs> dialogs_;
  std::vector<PlatformEvent> pending_;
  // The keys down as far as the injected events go.
  std::set<std::uint32_t> held_keys_;
  PresentGate gate_;
  bool presented_ = false;
  bool exited_ = false;
  std::uint64_t frames_ = 0;
};

}  // namespace shell
