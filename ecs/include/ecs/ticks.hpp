#pragma once
// Change detection by ticks: the world's tick advances after every system run, writes stamp
// the running system's tick, and a system sees what was stamped after its own previous run.

#include <cstdint>

namespace ecs {

using Tick = std::uint64_t;

struct ComponentTicks {
  Tick added = 0;
  Tick changed = 0;
};

// The ticks of one system run: its previous run and the current one.
struct RunTicks {
  Tick last_run = 0;
  Tick this_run = 0;
};

// Write access to one value. Reading never marks it changed; only `get_mut`, `set` and
// `set_changed` do, so taking write access without writing reports nothing.
template <class T>
class Mut {
 public:
  Mut(T& value, ComponentTicks& ticks, RunTicks run) : value_(&value), ticks_(&ticks), run_(run) {}

  const T& operator*() const { return *value_; }
  const T* operator->() const { return value_; }
  const T& get() const { return *value_; }

  T& get_mut() {
    set_changed();
    return *value_;
  }
  void set(T value) { get_mut() = std::move(value); }
  void set_changed() { ticks_->changed = run_.this_run; }

  bool is_added() const { return ticks_->added > run_.last_run; }
  bool is_changed() const { return ticks_->changed > run_.last_run; }

 private:
  T* value_;
  ComponentTicks* ticks_;
  RunTicks run_;
};

}  // namespace ecs
