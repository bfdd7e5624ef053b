#pragma once
// Deferred world changes. Systems queue them; the schedule applies them in queue order at the
// end of every pass (never between the systems of a chain). An operation on an entity that is
// no longer alive when the queue is applied is skipped.

#include <tuple>
#include <utility>

#include "ecs/entity.hpp"
#include "ecs/world.hpp"

namespace ecs {

class Commands;

class EntityCommands {
 public:
  EntityCommands(Commands& commands, Entity entity) : commands_(&commands), entity_(entity) {}

  Entity id() const { return entity_; }

  template <class T>
  EntityCommands& insert(T component);
  template <class T>
  EntityCommands& remove();
  EntityCommands& despawn();
  EntityCommands& despawn_recursive();
  EntityCommands& set_parent(Entity parent);
  EntityCommands& remove_parent();
  // `build(ChildBuilder&)` spawns children, attached in the order they are spawned.
  template <class F>
  EntityCommands& with_children(F&& build);

 private:
  Commands* commands_;
  Entity entity_;
};

class ChildBuilder {
 public:
  ChildBuilder(Commands& commands, Entity parent) : commands_(&commands), parent_(parent) {}
  template <class... C>
  EntityCommands spawn(C... components);
  Entity parent() const { return parent_; }

 private:
  Commands* commands_;
  Entity parent_;
};

class Commands {
 public:
  explicit Commands(World& world) : world_(&world) {}

  // The id is valid at once; the entity comes alive when the queue is applied.
  template <class... C>
  EntityCommands spawn(C... components) {
    Entity e = world_->reserve_entity();
    add([e, parts = std::make_tuple(std::move(components)...)](World& w) mutable {
      if (!w.spawn_reserved(e)) return;
      std::apply([&](auto&... c) { (w.insert(e, std::move(c)), ...); }, parts);
    });
    return EntityCommands(*this, e);
  }
  EntityCommands entity(Entity e) { return EntityCommands(*this, e); }

  template <class T>
  void insert_resource(T value) {
    add([v = std::move(value)](World& w) mutable { w.insert_resource(std::move(v)); });
  }
  template <class T>
  void remove_resource() {
    add([](World& w) { w.remove_resource<T>(); });
  }
  // Any other deferred work on the world.
  template <class F>
  void add(F command) {
    world_->commands().push(std::move(command));
  }

 private:
  World* world_;
};

template <class T>
EntityCommands& EntityCommands::insert(T component) {
  commands_->add([e = entity_, c = std::move(component)](World& w) mutable { w.insert(e, std::move(c)); });
  return *this;
}

template <class T>
EntityCommands& EntityCommands::remove() {
  commands_->add([e = entity_](World& w) { w.remove<T>(e); });
  return *this;
}

inline EntityCommands& EntityCommands::despawn() {
  commands_->add([e = entity_](World& w) { w.despawn(e); });
  return *this;
}

inline EntityCommands& EntityCommands::despawn_recursive() {
  commands_->add([e = entity_](World& w) { w.despawn_recursive(e); });
  return *this;
}

inline EntityCommands& EntityCommands::set_parent(Entity parent) {
  commands_->add([e = entity_, parent](World& w) { w.set_parent(e, parent); });
  return *this;
}

inline EntityCommands& EntityCommands::remove_parent() {
  commands_->add([e = entity_](World& w) { w.remove_parent(e); });
  return *this;
}

template <class F>
EntityCommands& EntityCommands::with_children(F&& build) {
  ChildBuilder builder(*commands_, entity_);
  std::forward<F>(build)(builder);
  return *this;
}

template <class... C>
EntityCommands ChildBuilder::spawn(C... components) {
  EntityCommands child = commands_->spawn(std::move(components)...);
  child.set_parent(parent_);
  return child;
}

}  // namespace ecs
