#pragma once
// Read access to several channels at once that never waits for a buffer on disk while it
// holds another buffer's lock, and locks a buffer serving as several channels only once.

#include <optional>
#include <span>
#include <vector>

#include "tavrel_core/error.hpp"
#include "tavrel_core/rw_lock.hpp"
#include "tavrel_core/transient_buffer.hpp"

namespace tavrel_core::transient_buffer {
class ReloadWait;
}

namespace tavrel_core::shared {

class HeldChannels {
 public:
  // Locks every distinct buffer of `channels`. When one is on disk, every lock taken is let
  // go, the buffer is asked for, and the whole attempt starts again after a short wait.
  // Fails with `Io` when a buffer's samples can no longer come back.
  static Result<HeldChannels> read(std::span<const transient_buffer::SharedContainer> channels);

  // The samples of channel `i`, in the order given; at least width × height of them.
  std::span<const float> operator[](std::size_t i) const { return channels_[i]; }
  std::size_t size() const { return channels_.size(); }

 private:
  // Every lock, or none and nothing when a buffer is on disk (which is then asked for).
  // `reload` is then how to wait for it.
  static Result<std::optional<HeldChannels>> try_read(std::span<const transient_buffer::SharedContainer> channels,
                                                      std::optional<transient_buffer::ReloadWait>& reload);

  std::vector<ReadGuard<TransientBuffer>> guards_;
  std::vector<std::span<const float>> channels_;
};

}  // namespace tavrel_core::shared
