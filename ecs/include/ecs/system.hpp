#pragma once
// Systems: plain functions or lambdas whose parameters say what they need.
//
//   void move(Query<Mut<Transform>, const Velocity&> q, Res<Time> time, Commands commands);
//
// Parameters: `Query<...>`, `Res<T>`, `ResMut<T>`, `std::optional<Res<T>>`,
// `std::optional<ResMut<T>>`, `Commands`, `Local<T>`, `EventReader<T>`, `EventWriter<T>`,
// `State<S>`. A system whose required resource, event type or state is missing is skipped
// (with one warning) rather than run without it.
//
// An event reader of a system gated on entering a state value, or on the value, reads only the
// events sent after the value was entered: in its first run after each entry it starts past
// every event sent so far. So a tool entered by a key reads none of the characters typed
// before that key in its frame.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "ecs/commands.hpp"
#include "ecs/events.hpp"
#include "ecs/label.hpp"
#include "ecs/local.hpp"
#include "ecs/query.hpp"
#include "ecs/resource.hpp"
#include "ecs/state.hpp"
#include "ecs/world.hpp"

namespace ecs {

template <class P>
struct SystemParam;

template <class... Terms>
struct SystemParam<Query<Terms...>> {
  struct State {};
  static bool ready(World&) { return true; }
  static Query<Terms...> fetch(World& w, State&) { return w.query<Terms...>(); }
};

template <>
struct SystemParam<Commands> {
  struct State {};
  static bool ready(World&) { return true; }
  static Commands fetch(World& w, State&) { return Commands(w); }
};

template <class T>
struct SystemParam<Res<T>> {
  struct State {};
  static bool ready(World& w) { return w.has_resource<T>(); }
  static Res<T> fetch(World& w, State&) { return *w.resource<T>(); }
};

template <class T>
struct SystemParam<ResMut<T>> {
  struct State {};
  static bool ready(World& w) { return w.has_resource<T>(); }
  static ResMut<T> fetch(World& w, State&) { return *w.resource_mut<T>(); }
};

template <class T>
struct SystemParam<std::optional<Res<T>>> {
  struct State {};
  static bool ready(World&) { return true; }
  static std::optional<Res<T>> fetch(World& w, State&) { return w.resource<T>(); }
};

template <class T>
struct SystemParam<std::optional<ResMut<T>>> {
  struct State {};
  static bool ready(World&) { return true; }
  static std::optional<ResMut<T>> fetch(World& w, State&) { return w.resource_mut<T>(); }
};

template <class T>
struct SystemParam<Local<T>> {
  struct State {
    T value{};
  };
  static bool ready(World&) { return true; }
  static Local<T> fetch(World&, State& s) { return Local<T>(s.value); }
};

template <class T>
struct SystemParam<EventReader<T>> {
  struct State {
    std::uint64_t cursor = 0;
  };
  static bool ready(World& w) { return w.has_resource<Events<T>>(); }
  static EventReader<T> fetch(World& w, State& s) { return EventReader<T>(w.resource<Events<T>>()->get(), s.cursor); }
  // The events sent so far are not for this reader.
  static void restart(World& w, State& s) { (void)w.resource<Events<T>>()->get().read_from(s.cursor); }
};

template <class T>
struct SystemParam<EventWriter<T>> {
  struct State {};
  static bool ready(World& w) { return w.has_resource<Events<T>>(); }
  static EventWriter<T> fetch(World& w, State&) { return EventWriter<T>(w.resource_mut<Events<T>>()->get_mut()); }
};

template <class S>
struct SystemParam<State<S>> {
  struct State {};
  static bool ready(World& w) { return w.has_resource<StateMachine<S>>(); }
  static ecs::State<S> fetch(World& w, State&) { return ecs::State<S>(w.resource_mut<StateMachine<S>>()->get_mut()); }
};

// One runnable system with its own change-detection tick and parameter state.
class SystemRunner {
 public:
  explicit SystemRunner(std::string name) : name_(std::move(name)) {}
  virtual ~SystemRunner() = default;
  // Returns whether it ran.
  virtual bool run(World& world) = 0;
  const std::string& name() const { return name_; }
  void set_name(std::string name) { name_ = std::move(name); }
  // For a system gated on a state: the state's entry count before a run. A count other than
  // the one of its previous run makes the next run start its event readers afresh.
  void note_entries(std::uint64_t entries) {
    if (entries_seen_ == entries) return;
    entries_seen_ = entries;
    restart_due_ = true;
  }

 protected:
  // Logs once per system that it was skipped for lack of what it needs.
  void warn_skipped();

  std::string name_;
  Tick last_run_ = 0;
  bool warned_ = false;
  std::optional<std::uint64_t> entries_seen_;
  bool restart_due_ = false;
};

namespace detail {

template <class... A>
struct TypeList {};

template <class F>
struct FnTraits : FnTraits<decltype(&F::operator())> {};
template <class R, class... A>
struct FnTraits<R (*)(A...)> {
  using Args = TypeList<A...>;
};
template <class R, class... A>
struct FnTraits<R(A...)> {
  using Args = TypeList<A...>;
};
template <class C, class R, class... A>
struct FnTraits<R (C::*)(A...)> {
  using Args = TypeList<A...>;
};
template <class C, class R, class... A>
struct FnTraits<R (C::*)(A...) const> {
  using Args = TypeList<A...>;
};

template <class F, class... P>
class FunctionSystem final : public SystemRunner {
 public:
  FunctionSystem(F f, std::string name) : SystemRunner(std::move(name)), f_(std::move(f)) {}

  bool run(World& world) override {
    if (!(SystemParam<P>::ready(world) && ...)) {
      warn_skipped();
      return false;
    }
    Tick this_run = world.begin_run(last_run_);
    [&]<std::size_t... I>(std::index_sequence<I...>) {
      if (restart_due_) {
        restart_due_ = false;
        (restart<P>(world, std::get<I>(states_)), ...);
      }
      std::tuple<P...> params(SystemParam<P>::fetch(world, std::get<I>(states_))...);
      std::apply(f_, params);
    }(std::index_sequence_for<P...>{});
    world.end_run();
    last_run_ = this_run;
    return true;
  }

 private:
  template <class Q>
  static void restart(World& world, typename SystemParam<Q>::State& state) {
    if constexpr (requires { SystemParam<Q>::restart(world, state); }) SystemParam<Q>::restart(world, state);
  }

  F f_;
  std::tuple<typename SystemParam<P>::State...> states_;
};

template <class F, class... A>
std::shared_ptr<SystemRunner> make_function_system(F f, std::string name, TypeList<A...>) {
  return std::make_shared<FunctionSystem<F, std::decay_t<A>...>>(std::move(f), std::move(name));
}

template <class F>
class ExclusiveSystem final : public SystemRunner {
 public:
  ExclusiveSystem(F f, std::string name) : SystemRunner(std::move(name)), f_(std::move(f)) {}
  bool run(World& world) override {
    Tick this_run = world.begin_run(last_run_);
    f_(world);
    world.end_run();
    last_run_ = this_run;
    return true;
  }

 private:
  F f_;
};

}  // namespace detail

template <class F>
std::shared_ptr<SystemRunner> make_system(F f, std::string name = "system") {
  return detail::make_function_system(std::move(f), std::move(name), typename detail::FnTraits<F>::Args{});
}

// `f(World&)`: immediate access to the whole world, with queries that see changes since this
// system's previous run.
template <class F>
std::shared_ptr<SystemRunner> make_exclusive_system(F f, std::string name = "exclusive system") {
  return std::make_shared<detail::ExclusiveSystem<F>>(std::move(f), std::move(name));
}

// Whether a gated system runs in the current pass; `once_per_frame` is set in the update stage.
using Gate = std::function<bool(World&, bool once_per_frame)>;
// The entry count of the state a gated system follows (none without the state).
using EntryCount = std::function<std::optional<std::uint64_t>(World&)>;

template <StateValue S>
EntryCount entry_count() {
  return [](World& w) -> std::optional<std::uint64_t> {
    auto m = w.resource<StateMachine<S>>();
    if (!m) return std::nullopt;
    return m->get().entries;
  };
}

template <StateValue S>
Gate enter_gate(S value) {
  return [value](World& w, bool) {
    auto m = w.resource<StateMachine<S>>();
    return m && m->get().entering(value);
  };
}
template <StateValue S>
Gate update_gate(S value) {
  return [value](World& w, bool once_per_frame) {
    auto m = w.resource<StateMachine<S>>();
    return m && m->get().updating(value, once_per_frame);
  };
}
template <StateValue S>
Gate exit_gate(S value) {
  return [value](World& w, bool) {
    auto m = w.resource<StateMachine<S>>();
    return m && m->get().exiting(value);
  };
}

// One unit of the schedule: a system, or several chained to run one right after the other
// with no command application between them, plus its labels, ordering and gate.
class SystemConfig {
 public:
  template <class F>
    requires(!std::is_same_v<std::decay_t<F>, SystemConfig> &&
             !std::is_convertible_v<F, std::shared_ptr<SystemRunner>>)
  explicit SystemConfig(F f) : runners_{make_system(std::move(f))} {}
  explicit SystemConfig(std::shared_ptr<SystemRunner> runner) : runners_{std::move(runner)} {}

  // Names the last system added (used in warnings).
  SystemConfig& named(std::string name) {
    runners_.back()->set_name(std::move(name));
    return *this;
  }
  SystemConfig& label(Label l) {
    labels_.push_back(l);
    return *this;
  }
  SystemConfig& after(Label l) {
    after_.push_back(l);
    return *this;
  }
  // Marks the systems whose mutual order does not matter; adds no ordering.
  SystemConfig& in_ambiguity_set(Label l) {
    ambiguity_sets_.push_back(l);
    return *this;
  }
  template <class F>
    requires(!std::is_same_v<std::decay_t<F>, SystemConfig>)
  SystemConfig& chain(F next) {
    runners_.push_back(make_system(std::move(next)));
    return *this;
  }
  // Chains the other unit's systems; its labels, ordering and gate are not taken.
  SystemConfig& chain(SystemConfig next) {
    runners_.insert(runners_.end(), next.runners_.begin(), next.runners_.end());
    return *this;
  }
  template <StateValue S>
  SystemConfig& on_enter(S value) {
    return gate(enter_gate(std::move(value)), entry_count<S>());
  }
  template <StateValue S>
  SystemConfig& on_update(S value) {
    return gate(update_gate(std::move(value)), entry_count<S>());
  }
  template <StateValue S>
  SystemConfig& on_exit(S value) {
    return gate(exit_gate(std::move(value)));
  }
  // With `entries`, the gate follows a state whose entries restart the event readers.
  SystemConfig& gate(Gate g, EntryCount entries = {}) {
    gate_ = std::move(g);
    entries_ = std::move(entries);
    return *this;
  }

  const std::vector<std::shared_ptr<SystemRunner>>& runners() const { return runners_; }
  const std::vector<Label>& labels() const { return labels_; }
  const std::vector<Label>& after_labels() const { return after_; }
  const std::vector<Label>& ambiguity_sets() const { return ambiguity_sets_; }
  const Gate& gate() const { return gate_; }
  const EntryCount& entries() const { return entries_; }

 private:
  std::vector<std::shared_ptr<SystemRunner>> runners_;
  std::vector<Label> labels_;
  std::vector<Label> after_;
  std::vector<Label> ambiguity_sets_;
  Gate gate_;
  EntryCount entries_;
};

template <class F>
SystemConfig system(F f) {
  return SystemConfig(std::move(f));
}

// The name a system registered through `ECS_SYSTEM` gets: the function's name as written,
// with the trailing underscore of each part (a name kept clear of a keyword) dropped, so that
// "export_::export_" names "export::export".
std::string system_name(std::string_view written);

}  // namespace ecs

// A system named after the function it runs, so that the name is never typed apart from the
// function: `ECS_SYSTEM(camera::mouse_pan)` is `ecs::system(camera::mouse_pan)` named
// "camera::mouse_pan".
#define ECS_SYSTEM(fn) ::ecs::system(fn).named(::ecs::system_name(#fn))
// The same for an exclusive system, `fn(World&)`.
#define ECS_EXCLUSIVE_SYSTEM(fn) ::ecs::make_exclusive_system(fn, ::ecs::system_name(#fn))

namespace ecs {

// Systems sharing labels, ordering and a gate; a member's own gate wins over the set's.
class SystemSet {
 public:
  SystemSet& label(Label l) {
    labels_.push_back(l);
    return *this;
  }
  SystemSet& after(Label l) {
    after_.push_back(l);
    return *this;
  }
  SystemSet& in_ambiguity_set(Label l) {
    ambiguity_sets_.push_back(l);
    return *this;
  }
  template <StateValue S>
  SystemSet& on_enter(S value) {
    gate_ = enter_gate(std::move(value));
    entries_ = entry_count<S>();
    return *this;
  }
  template <StateValue S>
  SystemSet& on_update(S value) {
    gate_ = update_gate(std::move(value));
    entries_ = entry_count<S>();
    return *this;
  }
  template <StateValue S>
  SystemSet& on_exit(S value) {
    gate_ = exit_gate(std::move(value));
    entries_ = {};
    return *this;
  }
  SystemSet& with_system(SystemConfig config) {
    members_.push_back(std::move(config));
    return *this;
  }
  template <class F>
    requires(!std::is_same_v<std::decay_t<F>, SystemConfig>)
  SystemSet& with_system(F f) {
    return with_system(SystemConfig(std::move(f)));
  }

  // The members with the set's labels, ordering and gate applied.
  std::vector<SystemConfig> configs() const;

 private:
  std::vector<SystemConfig> members_;
  std::vector<Label> labels_;
  std::vector<Label> after_;
  std::vector<Label> ambiguity_sets_;
  Gate gate_;
  EntryCount entries_;
};

}  // namespace ecs
