#pragma once
// The world: entities, their components, resources and the queue of deferred commands.
// Operations on an entity that is not alive do nothing and report false.

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "ecs/command_queue.hpp"
#include "ecs/entity.hpp"
#include "ecs/hierarchy.hpp"
#include "ecs/resource.hpp"
#include "ecs/storage.hpp"
#include "ecs/ticks.hpp"
#include "ecs/type_key.hpp"

namespace ecs {

template <class... Terms>
class Query;

class World {
 public:
  World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;
  ~World();

  // Entities.
  Entity spawn();
  template <class... C>
  Entity spawn(C... components) {
    Entity e = spawn();
    (insert(e, std::move(components)), ...);
    return e;
  }
  // Hands out an id now; the entity comes alive with `spawn_reserved`.
  Entity reserve_entity() { return Entity{next_id_++}; }
  bool spawn_reserved(Entity e);
  bool is_alive(Entity e) const;
  // Unlinks the entity from its parent; its children lose their parent and become roots.
  bool despawn(Entity e);
  // Despawns the entity with all its descendants and unlinks it from its parent.
  bool despawn_recursive(Entity e);
  // Alive entities in spawn order.
  const std::vector<std::uint64_t>& alive_ids() const { return alive_; }
  std::uint64_t alive_version() const { return alive_version_; }
  std::size_t entity_count() const { return alive_.size(); }

  // Components.
  template <class T>
  bool insert(Entity e, T value) {
    if (!is_alive(e)) return false;
    storage_or_create<T>().insert(e.id, std::move(value), ticks_.this_run);
    return true;
  }
  template <class T>
  bool remove(Entity e) {
    Storage<T>* s = storage<T>();
    return s != nullptr && s->remove(e.id);
  }
  template <class T>
  std::optional<T> take(Entity e) {
    Storage<T>* s = storage<T>();
    return s == nullptr ? std::nullopt : s->take(e.id);
  }
  template <class T>
  bool has(Entity e) const {
    const Storage<T>* s = storage<T>();
    return s != nullptr && s->contains(e.id);
  }
  template <class T>
  const T* get(Entity e) const {
    const Storage<T>* s = storage<T>();
    if (s == nullptr) return nullptr;
    std::size_t pos = s->find(e.id);
    return pos == StorageBase::npos ? nullptr : &s->cell(pos).value;
  }
  template <class T>
  std::optional<Mut<T>> get_mut(Entity e) {
    Storage<T>* s = storage<T>();
    if (s == nullptr) return std::nullopt;
    std::size_t pos = s->find(e.id);
    if (pos == StorageBase::npos) return std::nullopt;
    auto& cell = s->cell(pos);
    return Mut<T>(cell.value, cell.ticks, ticks_);
  }

  // Resources. Inserting over an existing resource replaces it and counts as a change.
  template <class T>
  void insert_resource(T value) {
    auto& slot = resources_[type_key<T>()];
    if (slot) {
      static_cast<ResourceSlot<T>&>(*slot).value = std::move(value);
      slot->ticks.changed = ticks_.this_run;
    } else {
      slot = std::make_unique<ResourceSlot<T>>(std::move(value));
      slot->ticks = {ticks_.this_run, ticks_.this_run};
    }
  }
  template <class T>
  void init_resource() {
    if (!has_resource<T>()) insert_resource(T{});
  }
  template <class T>
  std::optional<T> remove_resource() {
    auto it = resources_.find(type_key<T>());
    if (it == resources_.end()) return std::nullopt;
    std::optional<T> value(std::move(static_cast<ResourceSlot<T>&>(*it->second).value));
    resources_.erase(it);
    return value;
  }
  template <class T>
  bool has_resource() const {
    return resources_.contains(type_key<T>());
  }
  template <class T>
  std::optional<Res<T>> resource() const {
    const ResourceSlot<T>* slot = resource_slot<T>();
    if (slot == nullptr) return std::nullopt;
    return Res<T>(*slot, ticks_);
  }
  template <class T>
  std::optional<ResMut<T>> resource_mut() {
    ResourceSlot<T>* slot = resource_slot<T>();
    if (slot == nullptr) return std::nullopt;
    return ResMut<T>(*slot, ticks_);
  }
  // Takes the resource out of the world for the duration of `f(World&, ResMut<T>)` and puts
  // it back afterwards with its ticks, replacing any value of that type inserted meanwhile.
  // Returns false, without calling `f`, when the resource is missing.
  template <class T, class F>
  bool resource_scope(F&& f) {
    auto it = resources_.find(type_key<T>());
    if (it == resources_.end()) return false;
    std::unique_ptr<ResourceSlotBase> slot = std::move(it->second);
    resources_.erase(it);
    auto& typed = static_cast<ResourceSlot<T>&>(*slot);
    std::forward<F>(f)(*this, ResMut<T>(typed, ticks_));
    resources_[type_key<T>()] = std::move(slot);
    return true;
  }

  // Queries see changes made after the running system's previous run.
  template <class... Terms>
  Query<Terms...> query();

  // Hierarchy. Refused (false) when either entity is dead, when they are the same entity, or
  // when the link would make a cycle. Removing the parent keeps the local transform.
  bool set_parent(Entity child, Entity parent);
  bool remove_parent(Entity child);

  // Deferred commands.
  CommandQueue& commands() { return commands_; }
  void apply_commands();

  // Change ticks. A system run is bracketed by `begin_run` and `end_run`; outside runs,
  // writes are stamped with the current tick and queries see everything.
  Tick change_tick() const { return ticks_.this_run; }
  RunTicks run_ticks() const { return ticks_; }
  Tick begin_run(Tick last_run);
  void end_run();

  template <class T>
  Storage<T>* storage() {
    auto it = storages_.find(type_key<T>());
    return it == storages_.end() ? nullptr : static_cast<Storage<T>*>(it->second.get());
  }
  template <class T>
  const Storage<T>* storage() const {
    auto it = storages_.find(type_key<T>());
    return it == storages_.end() ? nullptr : static_cast<const Storage<T>*>(it->second.get());
  }
  template <class T>
  Storage<T>& storage_or_create() {
    auto& s = storages_[type_key<T>()];
    if (!s) s = std::make_unique<Storage<T>>();
    return static_cast<Storage<T>&>(*s);
  }

 private:
  template <class T>
  ResourceSlot<T>* resource_slot() const {
    auto it = resources_.find(type_key<T>());
    return it == resources_.end() ? nullptr : static_cast<ResourceSlot<T>*>(it->second.get());
  }
  void unlink_from_parent(Entity e);
  void despawn_one(Entity e);

  std::uint64_t next_id_ = 0;
  std::vector<std::uint64_t> alive_;
  std::uint64_t alive_version_ = 0;
  std::unordered_map<TypeKey, std::unique_ptr<StorageBase>> storages_;
  std::unordered_map<TypeKey, std::unique_ptr<ResourceSlotBase>> resources_;
  CommandQueue commands_;
  RunTicks ticks_{0, 1};
};

}  // namespace ecs
