/*
 * Runs one frame: platform events go into the input resources and event queues, the app updates,
 * and the world is then read into a draw list. run_frame fixes that order, so systems see this
 * frame's input and the draw list shows the state they left behind. Resources are looked up on
 * each call and may be absent; the step that needs a missing one is skipped or uses a default.
 */
#include "shell/frame.hpp"

#include <cmath>
#include <variant>

#include "ecs/hierarchy.hpp"
#include "ecs/query.hpp"
#include "ecs/transform.hpp"
#include "shell/asset_server.hpp"
#include "shell/camera.hpp"
#include "shell/plugin.hpp"
#include "shell/sprite.hpp"
#include "shell/text.hpp"
#include "shell/window.hpp"

namespace shell {
namespace {

// An event type without an Events resource in the world is dropped silently.
template <class T>
void send(ecs::World& w, T event) {
  if (auto events = w.resource_mut<ecs::Events<T>>()) events->get_mut().send(std::move(event));
}

Placement placement(const ecs::GlobalTransform& g) {
  // Sprites only turn about z: the quaternion's z and w give the angle.
  const bool unrotated = g.rotation.z == 0.0f && g.rotation.w == 1.0f;
  // atan2 gives half the turn, hence the doubling. For a quarter turn z and w are both about
  // 0.707, so atan2 gives pi/4 and the angle is pi/2 radians.
  const float angle = unrotated ? 0.0f : 2.0f * std::atan2(g.rotation.z, g.rotation.w);
  return {g.translation.x, g.translation.y, g.translation.z, angle, g.scale.x, g.scale.y};
}

// Whether an entity and all its ancestors are visible. The storages are looked up once a
// frame; the walk is bounded by the hierarchy, which the world keeps free of cycles.
class VisibilityTest {
 public:
  explicit VisibilityTest(const ecs::World& w)
      : visibility_(w.storage<Visibility>()), parents_(w.storage<ecs::Parent>()) {
    // Most frames hide nothing: one pass over the flags spares every entity its walk.
    if (visibility_) {
      for (std::size_t i = 0; i < visibility_->size() && !any_hidden_; ++i) {
        any_hidden_ = !visibility_->cell(i).value.visible;
      }
    }
  }
  // Climbs from the entity through its parents and stops at the first hidden one. An entity with
  // no Visibility entry counts as visible, but a hidden ancestor still hides it.
  bool operator()(ecs::Entity e) const {
    if (!any_hidden_) return true;
    for (;;) {
      if (visibility_) {
        const std::size_t pos = visibility_->find(e.id);
        if (pos != ecs::StorageBase::npos && !visibility_->cell(pos).value.visible) return false;
      }
      if (!parents_) return true;
      const std::size_t pos = parents_->find(e.id);
      if (pos == ecs::StorageBase::npos) return true;
      e = parents_->cell(pos).value.entity;
    }
  }

 private:
  const ecs::Storage<Visibility>* visibility_;
  const ecs::Storage<ecs::Parent>* parents_;
  // Found once in the constructor, so a test object must not be kept across changes to visibility.
  bool any_hidden_ = false;
};

}  // namespace

// Clears the key and mouse state once per batch, not per event, so that all presses and releases
// of one frame add up in the order they came.
void feed_events(ecs::World& world, std::span<const PlatformEvent> events) {
  auto keys = world.resource_mut<KeyInput>();
  auto mouse = world.resource_mut<MouseInput>();
  if (keys) keys->get_mut().clear();
  if (mouse) mouse->get_mut().clear();
  for (const auto& event : events) {
    std::visit(
        [&](const auto& e) {
          using T = std::decay_t<decltype(e)>;
          if constexpr (std::is_same_v<T, KeyboardInput>) {
            if (keys) {
              if (e.state == ButtonState::Pressed) {
                keys->get_mut().press(e.scan_code);
              } else {
                keys->get_mut().release(e.scan_code);
              }
            }
          } else if constexpr (std::is_same_v<T, MouseButtonInput>) {
            if (mouse) {
              if (e.state == ButtonState::Pressed) {
                mouse->get_mut().press(e.button);
              } else {
                mouse->get_mut().release(e.button);
              }
            }
          } else if constexpr (std::is_same_v<T, WindowFocused>) {
            if (auto window = world.resource_mut<Window>()) window->get_mut().focused = e.focused;
          } else if constexpr (std::is_same_v<T, WindowResized>) {
            if (auto window = world.resource_mut<Window>()) {
              window->get_mut().logical_size = e.size;
              window->get_mut().scale_factor = e.scale_factor;
            }
          }
          // Runs for each event type, after the resources have been updated, even when the
          // matching resource is missing.
          send(world, e);
        },
        event);
  }
}

DrawList extract_draw_list(ecs::World& world) {
  auto window = world.resource<Window>();
  auto clear = world.resource<ClearColor>();
  auto assets = world.resource<AssetServer>();
  const Vec2 viewport = window ? window->get().logical_size : Vec2{1024.0f, 768.0f};
  const Color background = clear ? clear->get().color : ClearColor{}.color;

  auto cameras = world.query<const Camera2d&, const ecs::GlobalTransform&>();
  // Only the first camera the query yields is used. Without one, sprites and world text are left
  // out, while UI text is still drawn.
  auto camera =
      cameras.begin() == cameras.end() ? std::nullopt : std::optional(placement(std::get<1>(*cameras.begin())));
  DrawListBuilder builder(camera.value_or(Placement{}), viewport, background);
  const VisibilityTest visible(world);
  const auto* sprites = world.storage<Sprite>();
  const auto* texts = world.storage<Text2d>();
  // An upper bound: hidden entities and images not yet loaded are counted too.
  builder.reserve((sprites ? sprites->size() : 0) + (texts ? texts->size() : 0));
  if (camera && assets) {
    for (auto [e, sprite, global] : world.query<ecs::Entity, const Sprite&, const ecs::GlobalTransform&>()) {
      const Image* image = assets->get().images().get(sprite.image);
      if (!image || !visible(e)) continue;  // not loaded (yet): nothing to show
      builder.sprite(sprite, {static_cast<float>(image->width), static_cast<float>(image->height)}, placement(global),
                     e);
    }
    for (auto [e, text, global] : world.query<ecs::Entity, const Text2d&, const ecs::GlobalTransform&>()) {
      if (visible(e)) builder.text(text, placement(global), e);
    }
  }
  // UI text needs neither a camera nor a GlobalTransform, so it stays outside the block above.
  for (auto [e, text] : world.query<ecs::Entity, const UiText&>()) {
    if (visible(e)) builder.ui_text(text);
  }
  return builder.finish();
}

FrameOutcome run_frame(ecs::App& app, std::span<const PlatformEvent> events) {
  feed_events(app.world(), events);
  app.update();
  FrameOutcome out;
  out.exit = app.exit_requested();
  // A close request ends the app even if no system reacts to it. The draw list is still built for
  // that last frame.
  for (const auto& e : events) out.exit = out.exit || std::holds_alternative<WindowCloseRequested>(e);
  out.draw_list = extract_draw_list(app.world());
  if (auto assets = app.world().resource_mut<AssetServer>()) {
    // Run-time images nobody shows or holds any more are freed.
    assets->get_mut().images().collect_unused();
  }
  return out;
}

}  // namespace shell
