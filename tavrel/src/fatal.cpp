/*
 * Ends the program after logging a message and telling an optional handler; two overloads only
 * look up the handler and forward.
 */
#include "tavrel/fatal.hpp"

#include <cstdlib>

#include <spdlog/spdlog.h>

namespace tavrel {

void fatal(const FatalHandler* handler, std::string_view message) {
  spdlog::error("{}", message);
  if (handler != nullptr && handler->on_fatal) handler->on_fatal(message);
  // abort runs no destructors or exit handlers, so log lines still buffered would be lost without
  // this flush.
  spdlog::default_logger()->flush();
  std::abort();
}

void fatal(const ecs::World& world, std::string_view message) {
  auto handler = world.resource<FatalHandler>();
  fatal(handler ? &handler->get() : nullptr, message);
}

void fatal(const std::optional<ecs::Res<FatalHandler>>& handler, std::string_view message) {
  fatal(handler ? &handler->get() : nullptr, message);
}

}  // namespace tavrel
