#include "shared/held_channels.hpp"

#include <algorithm>
#include <utility>

#include "storage_wakeups.hpp"

namespace tavrel_core::shared {

Result<std::optional<HeldChannels>> HeldChannels::try_read(std::span<const transient_buffer::SharedContainer> channels,
                                                           std::optional<transient_buffer::ReloadWait>& reload) {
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
      reload.emplace(*stored);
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
    std::optional<transient_buffer::ReloadWait> reload;
    auto held = try_read(channels, reload);
    if (!held) return std::unexpected(held.error());
    if (*held) return std::move(**held);
    // Every lock of the failed attempt is gone by now.
    reload->wait();
  }
}

}  // namespace tavrel_core::shared
