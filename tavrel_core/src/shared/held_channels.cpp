#include "shared/held_channels.hpp"

#include <algorithm>
#include <chrono>
#include <thread>
#include <utility>

namespace tavrel_core::shared {

Result<std::optional<HeldChannels>> HeldChannels::try_read(std::span<const transient_buffer::SharedContainer> channels) {
  HeldChannels held;
  // Each buffer locked so far with its samples.
  std::vector<std::pair<const transient_buffer::LockedTransientBuffer*, std::span<const float>>> locked;
  for (const auto& channel : channels) {
    const auto* buffer = channel->transient_buffer.get();
    const auto seen = std::ranges::find(locked, buffer, [](const auto& entry) { return entry.first; });
    if (seen != locked.end()) {
      held.channels_.push_back(seen->second);
      continue;
    }
    auto guard = buffer->read();
    if (const TransientBuffer::Stored* stored = guard->stored()) {
      if (const int lost = stored->lost.load()) return std::unexpected(CoreError::io_from_errno(lost));
      stored->requested.store(true);
      return std::nullopt;
    }
    const std::span<const float> samples = guard->memory()->samples;
    held.channels_.push_back(samples);
    held.guards_.push_back(std::move(guard));
    locked.emplace_back(buffer, samples);
  }
  // Buffers brought back for us may be moved out again now that we have them.
  for (const auto& guard : held.guards_) guard->pinned.store(false);
  return held;
}

Result<HeldChannels> HeldChannels::read(std::span<const transient_buffer::SharedContainer> channels) {
  for (;;) {
    auto held = try_read(channels);
    if (!held) return std::unexpected(held.error());
    if (*held) return std::move(**held);
    // Every lock of the failed attempt is gone by now.
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

}  // namespace tavrel_core::shared
