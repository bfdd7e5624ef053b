#pragma once
// Selection and activity are markers on node entities; slot entities (which carry no node id)
// never count here.

#include <optional>
#include <string_view>

#include <spdlog/spdlog.h>

#include "ecs/query.hpp"
#include "ecs/world.hpp"
#include "tavrel/shared.hpp"
#include "tavrel/sync_graph.hpp"

namespace tavrel::mouse_interaction {

// The node entity of `id` when its marker is `marked` or not.
template <class Marker>
std::optional<ecs::Entity> first_node(ecs::World& world, tavrel_core::NodeId id, bool marked) {
  const std::optional<ecs::Entity> entity = sync_graph::node_entity(world, id);
  if (!entity || world.has<Marker>(*entity) != marked) return std::nullopt;
  return entity;
}

// Puts the marker on (or takes it off) the first node entity of `id` that is not yet so;
// with none, logs `failure` at warn level.
template <class Marker>
void set_node_marker(ecs::World& world, tavrel_core::NodeId id, bool marked, std::string_view failure) {
  const std::optional<ecs::Entity> entity = first_node<Marker>(world, id, !marked);
  if (!entity) {
    spdlog::warn("{}", failure);
    return;
  }
  if (marked) {
    world.insert(*entity, Marker{});
  } else {
    world.remove<Marker>(*entity);
  }
}

}  // namespace tavrel::mouse_interaction
