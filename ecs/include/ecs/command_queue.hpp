#pragma once
// The world's queue of deferred operations, applied in the order they were queued.

#include <memory>
#include <utility>
#include <vector>

namespace ecs {

class World;

class CommandQueue {
 public:
  // `command(World&)`, run once when the queue is applied.
  template <class F>
  void push(F command) {
    commands_.push_back(std::make_unique<Command<F>>(std::move(command)));
  }
  bool empty() const { return commands_.empty(); }
  // Runs every queued command in order, including those queued while applying.
  void apply(World& world);

 private:
  struct CommandBase {
    virtual ~CommandBase() = default;
    virtual void run(World& world) = 0;
  };
  template <class F>
  struct Command final : CommandBase {
    explicit Command(F fn) : f(std::move(fn)) {}
    void run(World& world) override { f(world); }
    F f;
  };

  std::vector<std::unique_ptr<CommandBase>> commands_;
};

}  // namespace ecs
