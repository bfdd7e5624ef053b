#pragma once
// A value reachable only through the guards of its read-write lock.

#include <mutex>
#include <optional>
#include <shared_mutex>
#include <utility>

namespace tavrel_core {

template <class T>
class RwLock;

// Shared access; the lock is held until the guard goes.
template <class T>
class ReadGuard {
 public:
  const T& operator*() const { return *value_; }
  const T* operator->() const { return value_; }

 private:
  friend class RwLock<T>;
  ReadGuard(std::shared_lock<std::shared_mutex> lock, const T& value) : lock_(std::move(lock)), value_(&value) {}

  std::shared_lock<std::shared_mutex> lock_;
  const T* value_;
};

// Exclusive access; the lock is held until the guard goes.
template <class T>
class WriteGuard {
 public:
  T& operator*() const { return *value_; }
  T* operator->() const { return value_; }

 private:
  friend class RwLock<T>;
  WriteGuard(std::unique_lock<std::shared_mutex> lock, T& value) : lock_(std::move(lock)), value_(&value) {}

  std::unique_lock<std::shared_mutex> lock_;
  T* value_;
};

template <class T>
class RwLock {
 public:
  template <class... Args>
  explicit RwLock(Args&&... args) : value_(std::forward<Args>(args)...) {}
  RwLock(const RwLock&) = delete;
  RwLock& operator=(const RwLock&) = delete;

  ReadGuard<T> read() const { return ReadGuard<T>(std::shared_lock(mutex_), value_); }
  WriteGuard<T> write() { return WriteGuard<T>(std::unique_lock(mutex_), value_); }

  // Nothing when the lock cannot be had at once.
  std::optional<ReadGuard<T>> try_read() const {
    std::shared_lock lock(mutex_, std::try_to_lock);
    if (!lock.owns_lock()) return std::nullopt;
    return ReadGuard<T>(std::move(lock), value_);
  }
  std::optional<WriteGuard<T>> try_write() {
    std::unique_lock lock(mutex_, std::try_to_lock);
    if (!lock.owns_lock()) return std::nullopt;
    return WriteGuard<T>(std::move(lock), value_);
  }

 private:
  mutable std::shared_mutex mutex_;
  T value_;
};

}  // namespace tavrel_core
