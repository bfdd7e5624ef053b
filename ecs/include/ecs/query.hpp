/*
 * Turns a list of term types into a join over component storages, resolved at compile time through
 * one QueryTerm specialisation per term. Before each walk or lookup the query refreshes its
 * storage pointers and picks the smallest required storage to drive it. Each candidate id is then
 * matched against the terms, which record where its components lie, and only a full match is
 * fetched into a tuple. The storages' ids must be in increasing order, since both resuming after a
 * change and the spawn-order guarantee rest on it.
 */
#pragma once
// Queries over entities and their components.
//
//   Query<Entity, const Position&, Mut<Velocity>, Option<const Name&>, With<Player>,
//         Without<Frozen>, Changed<Position>>
//
// Fetch terms (`Entity`, `const T&`, `Mut<T>`, `Option<const T&>`, `Option<Mut<T>>`) make up
// the yielded tuple in order; filter terms (`With`, `Without`, `Added`, `Changed`) only
// select. `Added` and `Changed` compare against the running system's previous run; an
// addition counts as a change. Iteration is in spawn order.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <tuple>
#include <utility>

#include "ecs/entity.hpp"
#include "ecs/storage.hpp"
#include "ecs/ticks.hpp"
#include "ecs/world.hpp"

namespace ecs {

// These tags are empty because only their type matters: it selects a QueryTerm specialisation.
template <class T>
struct With {};
template <class T>
struct Without {};
template <class T>
struct Added {};
template <class T>
struct Changed {};
template <class T>
struct Option {};

namespace detail {

// As a position, npos means that the entity lacks the component.
constexpr std::size_t npos = StorageBase::npos;

// Left undefined, so an unsupported term such as a plain `T&` fails to compile. A specialisation
// supplies State, Items, `required`, init, storage, matches and fetch; `required` says that an
// entity without the component can't match.
template <class Term>
struct QueryTerm;

template <class T>
struct ComponentTerm {
  using State = Storage<T>*;
  // May yield null while the component type has no storage yet; refresh() then asks again.
  static State init(World& w) { return w.storage<T>(); }
  static const StorageBase* storage(State s) { return s; }
};

template <>
struct QueryTerm<Entity> {
  // Having no storage, this term can neither drive the walk nor make the query empty.
  static constexpr bool required = false;
  using State = int;
  using Items = std::tuple<Entity>;
  static State init(World&) { return 0; }
  static const StorageBase* storage(State) { return nullptr; }
  static bool matches(State, std::uint64_t, RunTicks, std::size_t&, std::size_t&) { return true; }
  static Items fetch(State, std::uint64_t id, RunTicks, std::size_t) { return Items{Entity{id}}; }
};

template <class T>
struct QueryTerm<const T&> : ComponentTerm<T> {
  static constexpr bool required = true;
  using Items = std::tuple<const T&>;
  static bool matches(Storage<T>* s, std::uint64_t id, RunTicks, std::size_t& cursor, std::size_t& pos) {
    // No null check is needed: a missing storage of a required term sets `empty_`, which stops the
    // query before any matching.
    pos = s->seek(id, cursor);
    return pos != npos;
  }
  static Items fetch(Storage<T>* s, std::uint64_t, RunTicks, std::size_t pos) { return Items(s->cell(pos).value); }
};

template <class T>
struct QueryTerm<Mut<T>> : ComponentTerm<T> {
  static constexpr bool required = true;
  using Items = std::tuple<Mut<T>>;
  static bool matches(Storage<T>* s, std::uint64_t id, RunTicks, std::size_t& cursor, std::size_t& pos) {
    pos = s->seek(id, cursor);
    return pos != npos;
  }
  static Items fetch(Storage<T>* s, std::uint64_t, RunTicks run, std::size_t pos) {
    auto& cell = s->cell(pos);
    // Mut receives the cell's ticks along with the value, the same ticks that Added and Changed
    // test.
    return Items(Mut<T>(cell.value, cell.ticks, run));
  }
};

template <class T>
struct QueryTerm<Option<const T&>> : ComponentTerm<T> {
  static constexpr bool required = false;
  using Items = std::tuple<const T*>;
  static bool matches(Storage<T>* s, std::uint64_t id, RunTicks, std::size_t& cursor, std::size_t& pos) {
    // A missing storage counts as a missing component, and neither rejects the entity; `pos`
    // carries the absence to fetch.
    pos = s == nullptr ? npos : s->seek(id, cursor);
    return true;
  }
  static Items fetch(Storage<T>* s, std::uint64_t, RunTicks, std::size_t pos) {
    return Items(pos == npos ? nullptr : &s->cell(pos).value);
  }
};

template <class T>
struct QueryTerm<Option<Mut<T>>> : ComponentTerm<T> {
  static constexpr bool required = false;
  using Items = std::tuple<std::optional<Mut<T>>>;
  static bool matches(Storage<T>* s, std::uint64_t id, RunTicks, std::size_t& cursor, std::size_t& pos) {
    pos = s == nullptr ? npos : s->seek(id, cursor);
    return true;
  }
  static Items fetch(Storage<T>* s, std::uint64_t, RunTicks run, std::size_t pos) {
    if (pos == npos) return Items(std::nullopt);
    auto& cell = s->cell(pos);
    return Items(Mut<T>(cell.value, cell.ticks, run));
  }
};

// Filters yield an empty tuple, which tuple_cat drops, so they take no place in the item.
template <class T>
struct FilterTerm : ComponentTerm<T> {
  using Items = std::tuple<>;
  static Items fetch(Storage<T>*, std::uint64_t, RunTicks, std::size_t) { return {}; }
};

template <class T>
struct QueryTerm<With<T>> : FilterTerm<T> {
  static constexpr bool required = true;
  static bool matches(Storage<T>* s, std::uint64_t id, RunTicks, std::size_t& cursor, std::size_t&) {
    return s->seek(id, cursor) != npos;
  }
};

template <class T>
struct QueryTerm<Without<T>> : FilterTerm<T> {
  // Must not be required: its storage lists just the entities to leave out, and a missing storage
  // means that nothing is excluded.
  static constexpr bool required = false;
  static bool matches(Storage<T>* s, std::uint64_t id, RunTicks, std::size_t& cursor, std::size_t&) {
    return s == nullptr || s->seek(id, cursor) == npos;
  }
};

template <class T>
struct QueryTerm<Added<T>> : FilterTerm<T> {
  static constexpr bool required = true;
  static bool matches(Storage<T>* s, std::uint64_t id, RunTicks run, std::size_t& cursor, std::size_t&) {
    std::size_t pos = s->seek(id, cursor);
    // Strictly later: with last_run = 10, a component added at tick 10 is skipped and one added at
    // 11 is selected.
    return pos != npos && s->cell(pos).ticks.added > run.last_run;
  }
};

template <class T>
struct QueryTerm<Changed<T>> : FilterTerm<T> {
  static constexpr bool required = true;
  static bool matches(Storage<T>* s, std::uint64_t id, RunTicks run, std::size_t& cursor, std::size_t&) {
    std::size_t pos = s->seek(id, cursor);
    return pos != npos && s->cell(pos).ticks.changed > run.last_run;
  }
};

}  // namespace detail

template <class... Terms>
class Query {
  static constexpr std::size_t N = sizeof...(Terms);
  using Positions = std::array<std::size_t, N>;
  using States = std::tuple<typename detail::QueryTerm<Terms>::State...>;

 public:
  using Item = decltype(std::tuple_cat(std::declval<typename detail::QueryTerm<Terms>::Items>()...));

  Query(World& world, RunTicks run) : world_(&world), run_(run) {}

  struct Sentinel {};

  // Tolerates entities and components being added or removed while iterating (possible in
  // exclusive systems): it carries on after the last entity it yielded. Values it yielded
  // before such a change must not be used after it.
  class Iterator {
   public:
    explicit Iterator(Query* q) : q_(q) {
      // Refresh comes first because it chooses the drive whose version and ids the next lines
      // read.
      q_->refresh();
      version_ = q_->drive_version();
      advance(0);
    }
    Item operator*() const { return q_->fetch(id_, pos_); }
    Iterator& operator++() {
      const auto* ids = q_->drive_ids();
      std::size_t next = index_ + 1;
      // The index is stale once the drive's ids change. At id 5 in {3, 5, 8, 9}, removing 3 gives
      // {5, 8, 9}: the old next index, 2, would skip 8, while upper_bound finds index 1. Searching
      // by id works even if 5 itself is gone.
      if (q_->drive_version() != version_) {
        version_ = q_->drive_version();
        next = static_cast<std::size_t>(std::upper_bound(ids->begin(), ids->end(), id_) - ids->begin());
      }
      advance(next);
      return *this;
    }
    bool operator==(Sentinel) const { return done_; }

   private:
    void advance(std::size_t from) {
      const auto* ids = q_->drive_ids();
      if (ids != nullptr) {
        // The cursors carry over from one id to the next, so each seek can start from where the
        // last one left off.
        for (index_ = from; index_ < ids->size(); ++index_) {
          id_ = (*ids)[index_];
          if (q_->match(id_, cursors_, pos_)) return;
        }
      }
      done_ = true;
    }

    Query* q_;
    std::size_t index_ = 0;
    std::uint64_t id_ = 0;
    std::uint64_t version_ = 0;
    Positions cursors_{};
    Positions pos_{};
    bool done_ = false;
  };

  // Each call refreshes, so a query can be walked again later. The iterator points back into the
  // query, which must outlive it.
  Iterator begin() { return Iterator(this); }
  Sentinel end() { return {}; }

  std::optional<Item> get(Entity e) {
    refresh();
    Positions pos{};
    // `empty_` is tested first because matching would dereference the missing storage. The alive
    // check is for queries without a required term, such as Query<Entity>, which would otherwise
    // accept any id.
    if (empty_ || (drive_ == nullptr && !world_->is_alive(e)) || !match(e.id, get_cursors_, pos)) return std::nullopt;
    return fetch(e.id, pos);
  }
  bool contains(Entity e) { return get(e).has_value(); }

  // The one match; nothing when there are none or several.
  std::optional<Item> single() {
    auto it = begin();
    if (it == end()) return std::nullopt;
    // Taken before the step, which overwrites the id and positions it is built from. The search
    // ends at the second match.
    std::optional<Item> item(*it);
    if (++it == end()) return item;
    return std::nullopt;
  }

  bool empty() { return begin() == end(); }
  std::size_t count() {
    std::size_t n = 0;
    for (auto it = begin(); it != end(); ++it) ++n;
    return n;
  }

 private:
  // Storages are never destroyed, so they are looked up again only while one is missing.
  void refresh() {
    if (!resolved_) {
      states_ = States(detail::QueryTerm<Terms>::init(*world_)...);
      // Entity is excepted because its storage is always null and would keep the query unresolved
      // for good.
      resolved_ = [&]<std::size_t... I>(std::index_sequence<I...>) {
        return ((detail::QueryTerm<Terms>::storage(std::get<I>(states_)) != nullptr ||
                 std::is_same_v<Terms, Entity>) &&
                ...);
      }(std::make_index_sequence<N>{});
    }
    // Chosen afresh each time, since storage sizes change between walks.
    drive_ = nullptr;
    empty_ = false;
    bool any_required = false;
    auto consider = [&](const StorageBase* s, bool required) {
      if (!required) return;
      if (s == nullptr) {
        empty_ = true;
        return;
      }
      // `any_required` guards the null `drive_` on the first required term. With storages of 1000
      // and 3 entities, the walk visits 3 ids; on a tie the earlier term stays.
      if (!any_required || s->size() < drive_->size()) drive_ = s;
      any_required = true;
    };
    [&]<std::size_t... I>(std::index_sequence<I...>) {
      (consider(detail::QueryTerm<Terms>::storage(std::get<I>(states_)), detail::QueryTerm<Terms>::required), ...);
    }(std::make_index_sequence<N>{});
  }

  const std::vector<std::uint64_t>* drive_ids() const {
    // Null tells the iterator that nothing can match. With no required term, the walk covers all
    // living entities.
    if (empty_) return nullptr;
    return drive_ != nullptr ? &drive_->ids() : &world_->alive_ids();
  }
  std::uint64_t drive_version() const { return drive_ != nullptr ? drive_->version() : world_->alive_version(); }

  bool match(std::uint64_t id, Positions& cursors, Positions& pos) {
    return [&]<std::size_t... I>(std::index_sequence<I...>) {
      // Stops at the first term that fails, leaving later positions unset, so `pos` is usable only
      // after a true result.
      return (detail::QueryTerm<Terms>::matches(std::get<I>(states_), id, run_, cursors[I], pos[I]) && ...);
    }(std::make_index_sequence<N>{});
  }

  Item fetch(std::uint64_t id, const Positions& pos) {
    return [&]<std::size_t... I>(std::index_sequence<I...>) {
      return std::tuple_cat(detail::QueryTerm<Terms>::fetch(std::get<I>(states_), id, run_, pos[I])...);
    }(std::make_index_sequence<N>{});
  }

  World* world_;
  // Fixed for the query's lifetime, so repeated walks compare against the same previous run.
  RunTicks run_;
  States states_{};
  // Kept between calls to `get`, which are cheapest in increasing entity order.
  Positions get_cursors_{};
  bool resolved_ = false;
  const StorageBase* drive_ = nullptr;
  bool empty_ = false;
};

template <class... Terms>
Query<Terms...> World::query() {
  // Each call starts with unresolved storages and fresh cursors, so keep one query for a series of
  // get() calls.
  return Query<Terms...>(*this, run_ticks());
}

}  // namespace ecs
