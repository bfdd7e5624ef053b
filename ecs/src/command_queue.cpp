#include "ecs/command_queue.hpp"

#include <utility>

namespace ecs {

void CommandQueue::apply(World& world) {
  // Commands may queue more commands; those run in the same application, after the rest.
  while (!commands_.empty()) {
    auto batch = std::exchange(commands_, {});
    for (auto& command : batch) command->run(world);
  }
}

}  // namespace ecs
