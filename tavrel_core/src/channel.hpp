#pragma once
// A multi-producer, single-consumer channel. Sending fails once the receiver is gone, so a
// producer learns that nobody will read what it made.

#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace tavrel_core::channel {

template <class T>
class Channel {
 public:
  class Sender;
  class Receiver;
  static std::pair<Sender, Receiver> make() {
    auto state = std::make_shared<State>();
    return {Sender(state), Receiver(state)};
  }

 private:
  struct State {
    std::mutex mutex;
    std::deque<T> queue;
    bool receiver_alive = true;
  };

 public:
  class Sender {
   public:
    // Hands the value back when the receiver is gone.
    std::optional<T> send(T value) const {
      std::lock_guard lock(state_->mutex);
      if (!state_->receiver_alive) return std::optional<T>(std::move(value));
      state_->queue.push_back(std::move(value));
      return std::nullopt;
    }

   private:
    friend class Channel;
    explicit Sender(std::shared_ptr<State> state) : state_(std::move(state)) {}
    std::shared_ptr<State> state_;
  };

  class Receiver {
   public:
    Receiver(Receiver&&) noexcept = default;
    Receiver& operator=(Receiver&&) noexcept = default;
    Receiver(const Receiver&) = delete;
    Receiver& operator=(const Receiver&) = delete;
    ~Receiver() {
      if (!state_) return;
      std::deque<T> undelivered;
      {
        std::lock_guard lock(state_->mutex);
        state_->receiver_alive = false;
        undelivered.swap(state_->queue);
      }
    }

    // The oldest value, without waiting.
    std::optional<T> try_recv() {
      std::lock_guard lock(state_->mutex);
      if (state_->queue.empty()) return std::nullopt;
      T value = std::move(state_->queue.front());
      state_->queue.pop_front();
      return value;
    }

   private:
    friend class Channel;
    explicit Receiver(std::shared_ptr<State> state) : state_(std::move(state)) {}
    std::shared_ptr<State> state_;
  };
};

}  // namespace tavrel_core::channel
