/*
 * Manages entity lifetimes, the parent links between entities, and the ticks that stamp changes.
 * Alive ids stay sorted, which the binary searches rely on. A Parent component and its entry in
 * the parent's Children are changed together, so despawning has to clear both sides while the
 * components still exist.
 */
#include "ecs/world.hpp"

#include <algorithm>

namespace ecs {

World::World() = default;
World::~World() = default;

Entity World::spawn() {
  Entity e = reserve_entity();
  spawn_reserved(e);
  return e;
}

bool World::spawn_reserved(Entity e) {
  // Refuses ids that were never handed out: with next_id_ at 3, ids 0 to 2 pass.
  if (e.id >= next_id_) return false;
  auto it = std::lower_bound(alive_.begin(), alive_.end(), e.id);
  if (it != alive_.end() && *it == e.id) return false;
  alive_.insert(it, e.id);
  ++alive_version_;
  return true;
}

bool World::is_alive(Entity e) const { return std::binary_search(alive_.begin(), alive_.end(), e.id); }

void World::unlink_from_parent(Entity e) {
  std::optional<Parent> parent = take<Parent>(e);
  if (!parent) return;
  auto children = get_mut<Children>(parent->entity);
  if (!children) return;
  auto& list = children->get_mut().entities;
  std::erase(list, e);
  if (list.empty()) remove<Children>(parent->entity);
}

void World::despawn_one(Entity e) {
  for (auto& [type, s] : storages_) s->remove(e.id);
  auto it = std::lower_bound(alive_.begin(), alive_.end(), e.id);
  if (it == alive_.end() || *it != e.id) return;
  alive_.erase(it);
  ++alive_version_;
}

bool World::despawn(Entity e) {
  if (!is_alive(e)) return false;
  unlink_from_parent(e);
  if (std::optional<Children> children = take<Children>(e)) {
    for (Entity child : children->entities) remove<Parent>(child);
  }
  despawn_one(e);
  return true;
}

bool World::despawn_recursive(Entity e) {
  if (!is_alive(e)) return false;
  unlink_from_parent(e);
  std::vector<Entity> pending{e};
  while (!pending.empty()) {
    Entity next = pending.back();
    pending.pop_back();
    // The children are collected before despawn_one, which removes the Children component along
    // with the rest.
    if (const Children* children = get<Children>(next)) {
      pending.insert(pending.end(), children->entities.begin(), children->entities.end());
    }
    despawn_one(next);
  }
  return true;
}

bool World::set_parent(Entity child, Entity parent) {
  if (child == parent || !is_alive(child) || !is_alive(parent)) return false;
  // Walks from the parent up to its root. With a under b, putting b under a meets b on the way up
  // and is refused.
  for (Entity up = parent;;) {
    const Parent* link = get<Parent>(up);
    if (link == nullptr) break;
    if (link->entity == child) return false;
    up = link->entity;
  }
  // Linking again to the same parent keeps the child's place in the list.
  if (const Parent* current = get<Parent>(child); current != nullptr && current->entity == parent) return true;
  unlink_from_parent(child);
  insert(child, Parent{parent});
  if (auto children = get_mut<Children>(parent)) {
    children->get_mut().entities.push_back(child);
  } else {
    insert(parent, Children{{child}});
  }
  return true;
}

bool World::remove_parent(Entity child) {
  if (!has<Parent>(child)) return false;
  unlink_from_parent(child);
  return true;
}

void World::apply_commands() { commands_.apply(*this); }

Tick World::begin_run(Tick last_run) {
  ticks_.last_run = last_run;
  return ticks_.this_run;
}

void World::end_run() {
  ticks_.last_run = 0;
  // Later writes get a higher tick than those of the run that ended.
  ++ticks_.this_run;
}

}  // namespace ecs
