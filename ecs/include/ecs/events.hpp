#pragma once
// Events: a resource `Events<T>` per event type. An event stays readable for the frame it was
// sent in and the next one; every reader keeps its own cursor, so a reader that runs every
// frame sees every event exactly once, in send order.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <utility>

namespace ecs {

template <class T>
class Events {
  struct Entry {
    std::uint64_t seq;
    std::uint64_t frame;
    T value;
  };

 public:
  void send(T event) { entries_.push_back(Entry{next_seq_++, frame_, std::move(event)}); }

  // Frame boundary: drops the events sent before the previous frame.
  void update() {
    ++frame_;
    while (!entries_.empty() && entries_.front().frame + 1 < frame_) entries_.pop_front();
  }
  void clear() { entries_.clear(); }
  bool empty() const { return entries_.empty(); }
  std::size_t size() const { return entries_.size(); }

  class Range {
   public:
    class Iterator {
     public:
      Iterator(const std::deque<Entry>* entries, std::size_t index) : entries_(entries), index_(index) {}
      const T& operator*() const { return (*entries_)[index_].value; }
      Iterator& operator++() {
        ++index_;
        return *this;
      }
      bool operator==(const Iterator& other) const { return index_ == other.index_; }

     private:
      const std::deque<Entry>* entries_;
      std::size_t index_;
    };

    Range(const std::deque<Entry>* entries, std::size_t from) : entries_(entries), from_(from) {}
    Iterator begin() const { return Iterator(entries_, from_); }
    Iterator end() const { return Iterator(entries_, entries_->size()); }
    bool empty() const { return from_ == entries_->size(); }
    std::size_t size() const { return entries_->size() - from_; }

   private:
    const std::deque<Entry>* entries_;
    std::size_t from_;
  };

  // The events at or after `cursor`; moves the cursor past them.
  Range read_from(std::uint64_t& cursor) const {
    std::size_t from = entries_.size();
    if (!entries_.empty()) {
      std::uint64_t first = entries_.front().seq;
      from = cursor <= first ? 0 : static_cast<std::size_t>(std::min<std::uint64_t>(cursor - first, entries_.size()));
    }
    cursor = next_seq_;
    return Range(&entries_, from);
  }

 private:
  std::deque<Entry> entries_;
  std::uint64_t next_seq_ = 0;
  std::uint64_t frame_ = 0;
};

template <class T>
class EventReader {
 public:
  EventReader(const Events<T>& events, std::uint64_t& cursor) : events_(&events), cursor_(&cursor) {}
  // The events this reader has not read yet, oldest first.
  typename Events<T>::Range read() { return events_->read_from(*cursor_); }

 private:
  const Events<T>* events_;
  std::uint64_t* cursor_;
};

template <class T>
class EventWriter {
 public:
  explicit EventWriter(Events<T>& events) : events_(&events) {}
  void send(T event) { events_->send(std::move(event)); }

 private:
  Events<T>* events_;
};

}  // namespace ecs
