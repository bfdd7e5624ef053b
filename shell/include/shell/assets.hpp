#pragma once
// Shared handles to assets and the store that holds them. A handle is a reference-counted id:
// copies are the same asset, and an asset added at run time is dropped once no handle to it
// is left. The default handle names the store's default asset (a white image for sprites).

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>

namespace shell {

template <class T>
class Assets;

template <class T>
class Handle {
 public:
  Handle() = default;
  std::uint64_t id() const { return id_ ? *id_ : 0; }
  bool is_default() const { return !id_; }
  bool operator==(const Handle& other) const { return id() == other.id(); }

 private:
  friend class Assets<T>;
  explicit Handle(std::shared_ptr<const std::uint64_t> id) : id_(std::move(id)) {}
  std::shared_ptr<const std::uint64_t> id_;
};

template <class T>
class Assets {
 public:
  Assets() = default;
  explicit Assets(T default_value) : default_(std::move(default_value)) {}

  Handle<T> add(T value) {
    Handle<T> h = reserve();
    set(h, std::move(value));
    return h;
  }
  // A handle whose asset is not there (yet): get() gives nothing until set().
  Handle<T> reserve() {
    auto id = std::make_shared<const std::uint64_t>(next_id_++);
    entries_.emplace(*id, Entry{id, std::nullopt, 0});
    return Handle<T>(std::move(id));
  }
  void set(const Handle<T>& h, T value) {
    ++generation_;
    if (h.is_default()) {
      default_ = std::move(value);
      ++default_version_;
      return;
    }
    auto it = entries_.find(h.id());
    if (it == entries_.end()) return;
    it->second.value = std::move(value);
    ++it->second.version;
  }
  const T* get(const Handle<T>& h) const { return get(h.id()); }
  const T* get(std::uint64_t id) const {
    if (id == 0) return default_ ? &*default_ : nullptr;
    auto it = entries_.find(id);
    return it == entries_.end() || !it->second.value ? nullptr : &*it->second.value;
  }
  // Grows with every set(), so a renderer knows when to upload again.
  std::uint64_t version(std::uint64_t id) const {
    if (id == 0) return default_version_;
    auto it = entries_.find(id);
    return it == entries_.end() ? 0 : it->second.version;
  }
  // Grows with every set() of any asset: one number tells whether anything may look different.
  std::uint64_t generation() const { return generation_; }
  bool contains(std::uint64_t id) const { return id == 0 || entries_.contains(id); }
  std::size_t size() const { return entries_.size(); }

  // Drops the assets that no handle names any more.
  void collect_unused() {
    std::erase_if(entries_, [](const auto& kv) { return kv.second.owner.expired(); });
  }

 private:
  struct Entry {
    std::weak_ptr<const std::uint64_t> owner;
    std::optional<T> value;
    std::uint64_t version;
  };
  std::unordered_map<std::uint64_t, Entry> entries_;
  std::optional<T> default_;
  std::uint64_t default_version_ = 1;
  std::uint64_t next_id_ = 1;
  std::uint64_t generation_ = 0;
};

}  // namespace shell
