#pragma once
// Storage of one component type: entries kept sorted by entity id, so that iteration is in
// spawn order and lookups are binary searches. Inserting for a new entity appends.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "ecs/ticks.hpp"

namespace ecs {

class StorageBase {
 public:
  static constexpr std::size_t npos = static_cast<std::size_t>(-1);

  virtual ~StorageBase() = default;
  virtual bool remove(std::uint64_t id) = 0;

  bool contains(std::uint64_t id) const { return find(id) != npos; }
  std::size_t find(std::uint64_t id) const {
    auto it = std::lower_bound(ids_.begin(), ids_.end(), id);
    return it != ids_.end() && *it == id ? static_cast<std::size_t>(it - ids_.begin()) : npos;
  }
  // Like `find`, for ids visited in increasing order: `cursor` remembers where the previous
  // search ended, so walking storages that hold mostly the same entities costs O(1) a step.
  std::size_t seek(std::uint64_t id, std::size_t& cursor) const {
    const std::size_t n = ids_.size();
    std::size_t c = cursor;
    if (c >= n || ids_[c] > id) {
      c = position(id);
    } else if (ids_[c] < id) {
      ++c;
      if (c < n && ids_[c] < id) {
        c = static_cast<std::size_t>(std::lower_bound(ids_.begin() + static_cast<std::ptrdiff_t>(c), ids_.end(), id) -
                                     ids_.begin());
      }
    }
    cursor = c;
    return c < n && ids_[c] == id ? c : npos;
  }
  std::size_t size() const { return ids_.size(); }
  const std::vector<std::uint64_t>& ids() const { return ids_; }
  // Bumped by every insertion of a new entry and every removal.
  std::uint64_t version() const { return version_; }

 protected:
  // Where `id` is or would go.
  std::size_t position(std::uint64_t id) const {
    return static_cast<std::size_t>(std::lower_bound(ids_.begin(), ids_.end(), id) - ids_.begin());
  }

  std::vector<std::uint64_t> ids_;
  std::uint64_t version_ = 0;
};

template <class T>
class Storage final : public StorageBase {
 public:
  struct Cell {
    T value;
    ComponentTicks ticks;
  };

  // A new entry counts as added and changed; replacing a value counts as changed only.
  void insert(std::uint64_t id, T value, Tick tick) {
    std::size_t pos = position(id);
    if (pos < ids_.size() && ids_[pos] == id) {
      cells_[pos].value = std::move(value);
      cells_[pos].ticks.changed = tick;
      return;
    }
    ids_.insert(ids_.begin() + static_cast<std::ptrdiff_t>(pos), id);
    cells_.insert(cells_.begin() + static_cast<std::ptrdiff_t>(pos), Cell{std::move(value), {tick, tick}});
    ++version_;
  }

  bool remove(std::uint64_t id) override { return take(id).has_value(); }

  std::optional<T> take(std::uint64_t id) {
    std::size_t pos = find(id);
    if (pos == npos) return std::nullopt;
    std::optional<T> value(std::move(cells_[pos].value));
    ids_.erase(ids_.begin() + static_cast<std::ptrdiff_t>(pos));
    cells_.erase(cells_.begin() + static_cast<std::ptrdiff_t>(pos));
    ++version_;
    return value;
  }

  Cell& cell(std::size_t pos) { return cells_[pos]; }
  const Cell& cell(std::size_t pos) const { return cells_[pos]; }

 private:
  std::vector<Cell> cells_;
};

}  // namespace ecs
