// One headless frame of a scene the size of a busy graph: 500 sprites and 500 text labels
// under a 2D camera, with input events to feed.

#include <benchmark/benchmark.h>

#include <string>

#include "ecs/transform.hpp"
#include "shell/camera.hpp"
#include "shell/frame.hpp"
#include "shell/headless.hpp"
#include "shell/sprite.hpp"
#include "shell/text.hpp"

namespace {

// Writes straight to the world rather than through a command queue, so the scene is complete
// before the first step. Call it once per app: a second call would add another camera and another
// 500 nodes.
void fill(shell::HeadlessApp& h) {
  auto& w = h.world();
  const auto cam = shell::camera2d_transform();
  w.spawn(cam, ecs::GlobalTransform::from(cam), shell::Camera2d{});
  for (int i = 0; i < 500; ++i) {
    // A grid of 25 columns and 20 rows: i = 27 gives column 2, row 1, so x = 400 - 2500 = -2100, y
    // = 200 - 2000 = -1800 and z = 0. The 192-wide sprites leave gaps of 8.
    const auto node = ecs::Transform::from_xyz(float(i % 25) * 200 - 2500, float(i / 25) * 200 - 2000, float(i % 9));
    const auto n = w.spawn(node, ecs::GlobalTransform::from(node),
                           shell::Sprite{{}, shell::Color::rgb(0.4f, 0.4f, 0.4f), shell::Vec2{192, 192}});
    const auto at = ecs::Transform::from_xyz(0, 81, 0.0001f);
    const auto label = w.spawn(at, ecs::GlobalTransform::from(at),
                               shell::Text2d{{{i % 2 ? "Combine" : "Value", {{}, 30.0f, shell::Color::white()}}}});
    w.set_parent(label, n);
  }
  w.spawn(shell::UiText{{{"", {}}, {"Welcome to Tavrel!\n\nShift A: Add node\n", {}}}, {}});
}

void HeadlessFrame(benchmark::State& state) {
  shell::HeadlessApp h;
  fill(h);
  // One untimed step, so that work done only in a first frame stays out of the figures.
  h.step();
  for (auto _ : state) {
    h.move_cursor({512, 384});
    h.step();
    benchmark::DoNotOptimize(h.draw_list().world.size());
  }
}
BENCHMARK(HeadlessFrame)->Unit(benchmark::kMicrosecond);

void ExtractDrawList(benchmark::State& state) {
  shell::HeadlessApp h;
  fill(h);
  h.step();
  for (auto _ : state) {
    // The list is also destroyed within the iteration, so the time covers building and freeing it.
    auto list = shell::extract_draw_list(h.world());
    benchmark::DoNotOptimize(list.world.data());
  }
}
BENCHMARK(ExtractDrawList)->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {
void AppUpdateOnly(benchmark::State& state) {
  shell::HeadlessApp h;
  fill(h);
  h.step();
  // Updates the app directly and moves no cursor, unlike HeadlessFrame.
  for (auto _ : state) h.app().update();
}
BENCHMARK(AppUpdateOnly)->Unit(benchmark::kMicrosecond);
}  // namespace
