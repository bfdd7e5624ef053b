/*
 * Runs the app one frame at a time without a window. Injected events wait in a queue; a step hands
 * the whole queue to run_frame and offers the resulting draw list to a present gate, so a caller
 * can tell whether a window would have shown that frame. The input helpers go through inject,
 * which also keeps the set of held keys that losing the focus relies on. Once a frame asks to
 * exit, further steps run nothing.
 */
#include "shell/headless.hpp"

#include <thread>
#include <variant>

#include "shell/asset_server.hpp"
#include "shell/frame.hpp"
#include "shell/plugin.hpp"

namespace shell {

HeadlessApp::HeadlessApp(WindowSettings window, std::filesystem::path assets)
    : dialogs_(std::make_shared<ScriptedDialogs>()) {
  // Both resources go in before DefaultPlugins, whose build adds its own only where none exists.
  app_.insert_resource(AssetServer(assets.empty() ? AssetServer::default_root() : std::move(assets)));
  app_.insert_resource(DialogService{dialogs_});
  app_.add_plugin(DefaultPlugins{std::move(window)});
  // Set after the plugin, because its build installs the window loop as the runner. The lambda
  // holds this, so the object must stay at its address while the runner can be called.
  app_.set_runner([this](ecs::App&) {
    while (step()) {
    }
  });
}

void HeadlessApp::inject(PlatformEvent event) {
  if (const auto* key = std::get_if<KeyboardInput>(&event)) {
    if (key->state == ButtonState::Pressed) {
      held_keys_.insert(key->scan_code);
    } else {
      held_keys_.erase(key->scan_code);
    }
  }
  pending_.push_back(std::move(event));
}

void HeadlessApp::press_key(std::uint32_t scan_code, bool repeat) {
  inject(KeyboardInput{scan_code, 0, ButtonState::Pressed, repeat});
}
void HeadlessApp::release_key(std::uint32_t scan_code) {
  inject(KeyboardInput{scan_code, 0, ButtonState::Released, false});
}
void HeadlessApp::type(std::u32string_view text) {
  for (char32_t c : text) inject(ReceivedCharacter{c});
}
void HeadlessApp::press_mouse(MouseButton button) { inject(MouseButtonInput{button, ButtonState::Pressed}); }
void HeadlessApp::release_mouse(MouseButton button) { inject(MouseButtonInput{button, ButtonState::Released}); }
void HeadlessApp::move_mouse(Vec2 delta) { inject(MouseMotion{delta}); }
void HeadlessApp::move_cursor(Vec2 position) { inject(CursorMoved{position}); }
void HeadlessApp::set_focus(bool focused) {
  // SDL sends the release of every held key just before it reports the focus lost.
  if (!focused) {
    // A copy, because release_key erases from held_keys_ through inject while this loop runs.
    const std::set<std::uint32_t> held = held_keys_;
    for (std::uint32_t code : held) release_key(code);
  }
  inject(WindowFocused{focused});
}
void HeadlessApp::request_close() { inject(WindowCloseRequested{}); }

bool HeadlessApp::step(int n) {
  for (int i = 0; i < n && !exited_; ++i) {
    // The first frame takes all queued events; with step(3) the other two frames see only what was
    // queued meanwhile.
    std::vector<PlatformEvent> events = std::move(pending_);
    pending_.clear();
    FrameOutcome frame = run_frame(app_, events);
    presented_ =
        gate_.offer(std::move(frame.draw_list), world().resource<AssetServer>()->get(), changes_window(events));
    exited_ = frame.exit;
    ++frames_;
  }
  return !exited_;
}

bool HeadlessApp::step_until(const std::function<bool(ecs::World&)>& done, int max_frames,
                             std::chrono::milliseconds pause) {
  for (int i = 0; i < max_frames; ++i) {
    // When the app ends, the condition is asked once more, since the last frame may have met it.
    if (!step()) return done(world());
    if (done(world())) return true;
    std::this_thread::sleep_for(pause);
  }
  return false;
}

std::vector<std::string> HeadlessApp::ui_texts() const {
  std::vector<std::string> texts;
  for (const auto& t : draw_list().ui) {
    std::string joined;
    for (const auto& s : t.sections) joined += s.value;
    texts.push_back(std::move(joined));
  }
  return texts;
}

}  // namespace shell
