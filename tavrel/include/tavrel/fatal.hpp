#pragma once
// Stopping the program on a broken invariant: the message is logged at error level and the
// process aborts. A `FatalHandler` resource may take over (tests make it throw); if it
// returns, the process aborts all the same.

#include <functional>
#include <optional>
#include <string_view>

#include "ecs/resource.hpp"
#include "ecs/world.hpp"

namespace tavrel {

struct FatalHandler {
  std::function<void(std::string_view message)> on_fatal;
};

[[noreturn]] void fatal(const FatalHandler* handler, std::string_view message);
[[noreturn]] void fatal(const ecs::World& world, std::string_view message);
// For systems, which name the handler as `std::optional<ecs::Res<FatalHandler>>`.
[[noreturn]] void fatal(const std::optional<ecs::Res<FatalHandler>>& handler, std::string_view message);

}  // namespace tavrel
