#pragma once
// Resources: one value per type held by the world, with added and changed ticks of its own.

#include <memory>

#include "ecs/ticks.hpp"

namespace ecs {

struct ResourceSlotBase {
  virtual ~ResourceSlotBase() = default;
  ComponentTicks ticks;
};

template <class T>
struct ResourceSlot final : ResourceSlotBase {
  explicit ResourceSlot(T v) : value(std::move(v)) {}
  T value;
};

// Read access to a resource. Added and changed are reported separately: a freshly inserted
// resource is both added and changed.
template <class T>
class Res {
 public:
  Res(const ResourceSlot<T>& slot, RunTicks run) : slot_(&slot), run_(run) {}

  const T& operator*() const { return slot_->value; }
  const T* operator->() const { return &slot_->value; }
  const T& get() const { return slot_->value; }
  bool is_added() const { return slot_->ticks.added > run_.last_run; }
  bool is_changed() const { return slot_->ticks.changed > run_.last_run; }

 private:
  const ResourceSlot<T>* slot_;
  RunTicks run_;
};

// Write access to a resource; marks it changed only through `get_mut`, `set` or `set_changed`.
template <class T>
class ResMut : public Mut<T> {
 public:
  ResMut(ResourceSlot<T>& slot, RunTicks run) : Mut<T>(slot.value, slot.ticks, run) {}
};

}  // namespace ecs
