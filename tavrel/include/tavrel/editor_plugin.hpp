#pragma once
// The editor as one plugin: the shared texture processor, the tool state, and every editor
// module's plugin in a fixed order.
//
//   ecs::App app;
//   app.insert_resource(shell::ClearColor{shell::Color::rgb(0.5f, 0.5f, 0.5f)});
//   app.add_plugin(shell::DefaultPlugins{{.title = "Tavrel", .width = 1024.0f, .height = 768.0f}});
//   app.add_plugin(tavrel::EditorPlugin{});
//   app.run();
//   tavrel::stop_processing(app.world());

#include <cstdint>

#include "ecs/app.hpp"

namespace tavrel {

// The memory the channel buffers may take before the oldest go to the disk cache.
inline constexpr std::uint64_t kMemoryThreshold = 1'000'000'000;

// Resources it keeps when they are already inserted (tests and benchmarks bring their own):
// `shared::SharedTextureProcessor` (else one with kMemoryThreshold and the system's temporary
// folder) and `RandomSource` (else seeded from the system).
struct EditorPlugin {
  void build(ecs::App& app) const;
};

// Stops the processor's threads and waits for them; after it no node is processed. Called
// once the main loop has returned and before the world (which holds the graphs and their
// buffers) goes. False, with a warning, when a node's worker did not end in time and was
// left running.
bool stop_processing(ecs::World& world);

}  // namespace tavrel
