// One frame of an editor-like world: 250 node entities with three children each (1000
// entities), hover testing, colouring, a change-detecting system, state-gated systems and
// transform propagation.

#include <benchmark/benchmark.h>

#include "ecs/ecs.hpp"

namespace {

struct Size {
  float w = 0;
  float h = 0;
};
struct Colour {
  float r = 0, g = 0, b = 0;
};
// Empty markers: only their presence on an entity carries meaning.
struct Hoverable {};
struct Hovered {};
struct NodeState {
  int v = 0;
};
struct Cursor {
  float x = 0;
  float y = 0;
};
enum class Tool { None, Add };
enum class Phase { Input, Setup, Update, Apply };

void hover(ecs::Commands commands, ecs::Res<Cursor> cursor,
           ecs::Query<ecs::Entity, const ecs::GlobalTransform&, const Size&, ecs::Option<const Hovered&>,
                      ecs::With<Hoverable>>
               q) {
  for (auto [e, global, size, hovered] : q) {
    float x = global.translation.x;
    float y = global.translation.y;
    // The translation is the centre of the box and the edges are outside it: a 192-wide node at x
    // = 200 is hit strictly between 104 and 296.
    bool inside = cursor->x > x - size.w / 2 && cursor->x < x + size.w / 2 && cursor->y > y - size.h / 2 &&
                  cursor->y < y + size.h / 2;
    // The marker is touched only when the answer flips, so an entity whose state holds costs no
    // structural change.
    if (inside && hovered == nullptr) commands.entity(e).insert(Hovered{});
    if (!inside && hovered != nullptr) commands.entity(e).remove<Hovered>();
  }
}

void colour(ecs::Query<ecs::Mut<Colour>, ecs::Option<const Hovered&>, ecs::Option<const NodeState&>> q) {
  for (auto [c, hovered, state] : q) {
    Colour want{hovered ? 1.0f : 0.5f, state ? 0.25f : 0.5f, 0.5f};
    // Blue can be left out because every wanted colour has 0.5 there, and a new entity's red of 0
    // already forces the first write. Exact comparison works since the values are copied from the
    // same constants.
    if (c->r != want.r || c->g != want.g) c.set(want);
  }
}

void states(ecs::Query<ecs::Mut<NodeState>, ecs::Changed<NodeState>> q) {
  for (auto [s] : q) (void)s->v;
}

void move_cursor(ecs::ResMut<Cursor> c) {
  c.get_mut().x += 7;
  // From 0, the 286th step reaches 2002 and wraps to -2000. With y staying at 0, only the row of
  // nodes at y = 0 passes under the cursor.
  if (c->x > 2000) c.get_mut().x = -2000;
}

void setup(ecs::App& app) {
  app.add_plugin(ecs::TransformPlugin{});
  app.add_state(Tool::None);
  app.insert_resource(Cursor{});
  app.add_system_to_stage(ecs::Stage::PreUpdate, ecs::system(move_cursor));
  // Nothing here changes the tool from None, so hover stays enabled, while the system for entering
  // Add contributes only the cost of its gate.
  app.add_system(ecs::system(hover).label(Phase::Update).after(Phase::Setup).on_update(Tool::None));
  app.add_system(ecs::system(states).label(Phase::Apply).after(Phase::Update));
  app.add_system(ecs::system([](ecs::State<Tool>) {}).label(Phase::Setup).after(Phase::Input).on_enter(Tool::Add));
  app.add_system_to_stage(ecs::Stage::PostUpdate, ecs::system(colour));
  app.add_exclusive_system(ecs::Stage::Update, [](ecs::World&) {});
  ecs::World& w = app.world();
  for (int i = 0; i < 250; ++i) {
    // Makes 25 columns by 10 rows, 200 apart: x runs from -2500 to 2300 and y from -1000 to 800.
    float x = static_cast<float>(i % 25) * 200 - 2500;
    float y = static_cast<float>(i / 25) * 200 - 1000;
    ecs::Entity node = w.spawn(ecs::Transform::from_xyz(x, y, 1), ecs::GlobalTransform{}, Size{192, 192}, Colour{},
                               Hoverable{}, Hovered{}, NodeState{});
    for (int k = 0; k < 3; ++k) {
      // Offsets are relative to the parent, giving the three children y = 49, 15 and -19.
      ecs::Entity child = w.spawn(ecs::Transform::from_xyz(-81, 49 - 34.0f * static_cast<float>(k), 0.1f),
                                  ecs::GlobalTransform{}, Size{30, 30}, Colour{}, Hoverable{});
      w.set_parent(child, node);
    }
  }
}

void BM_Frame1000Entities(benchmark::State& state) {
  ecs::App app;
  setup(app);
  // An untimed first frame absorbs the one-off work: clearing the Hovered markers every node
  // starts with and the first colouring.
  app.update();
  for (auto _ : state) app.update();
}
BENCHMARK(BM_Frame1000Entities)->Unit(benchmark::kMicrosecond);

}  // namespace
