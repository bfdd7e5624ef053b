/*
 * Picks one size for the inputs of a node according to a policy, then returns the same list with
 * each input of another size resampled to it. resize_inputs asks working_size for the target,
 * passes inputs already at that size on as the same shared pointer, and gives the rest to resized,
 * which goes through their channels with resampled. Changed images get new buffers and a new
 * SlotData carrying the old node and slot ids. The first channel that fails ends the whole call
 * with its error.
 */
#include "shared/resize_inputs.hpp"

#include <algorithm>
#include <utility>

#include "broken_invariant.hpp"
#include "shared/held_channels.hpp"
#include "shared/resample.hpp"

namespace tavrel_core::shared {

namespace {

// Pixel counts compare as 32-bit products, wrapping as the sample count does.
std::uint32_t pixel_count_u32(Size size) { return size.width * size.height; }

Size size_at_slot(std::span<const SharedSlotData> inputs, std::span<const Edge> sorted_edges, SlotId slot) {
  // The first edge into `slot` is used. If no edge ends there, the first of the sorted edges
  // stands in, so a policy naming an unconnected slot still gives a size. This needs at least one
  // edge, which working_size checks before calling.
  const auto edge = std::ranges::find(sorted_edges, slot, &Edge::input_slot);
  const Edge& chosen = edge != sorted_edges.end() ? *edge : sorted_edges.front();
  for (const auto& input : inputs) {
    // Both ids must match, because one node can feed several inputs through different output
    // slots.
    if (input->node_id == chosen.output_id && input->slot_id == chosen.output_slot) return input->slot_image.size();
  }
  broken_invariant("Couldn't find a buffer with the given `NodeId` while resizing");
}

using transient_buffer::SharedContainer;

// One channel at `to`, read on its own so no other lock is held while it may wait.
Result<SharedContainer> resampled(const SharedContainer& channel, Size to, ResizeFilter filter) {
  std::vector<float> samples;
  {
    auto held = HeldChannels::read(std::span(&channel, 1));
    if (!held) return std::unexpected(held.error());
    const Size from = channel->size;
    // Only the first pixel_count() samples go in: a buffer may hold more than its size needs, and
    // resample rejects a source whose count does not match.
    auto out = resample((*held)[0].first(from.pixel_count()), from, to, filter);
    if (!out) return std::unexpected(out.error());
    // Moved out of the block so that `held` is released before the new buffer is made.
    samples = std::move(*out);
  }
  return TransientBufferContainer::make_shared({to.width, to.height, std::move(samples)});
}

Result<SlotImage> resized(const SlotImage& image, Size to, ResizeFilter filter) {
  std::vector<SharedContainer> channels = image.buffers();
  // A buffer serving as several channels is resampled once, and the result shared likewise.
  std::vector<std::pair<SharedContainer, SharedContainer>> done;
  for (auto& channel : channels) {
    // Compares the underlying buffers, as two containers may wrap the same one. A gray image
    // widened to RGBA has one buffer for its three colours and one for alpha, so it is resampled
    // twice, not four times.
    const auto seen = std::ranges::find(done, channel->transient_buffer, [](const auto& d) { return d.first->transient_buffer; });
    if (seen != done.end()) {
      channel = seen->second;
      continue;
    }
    auto out = resampled(channel, to, filter);
    if (!out) return std::unexpected(out.error());
    done.emplace_back(channel, *out);
    channel = std::move(*out);
  }
  if (!image.is_rgba()) return SlotImage::Gray{channels[0]};
  return SlotImage::Rgba{{channels[0], channels[1], channels[2], channels[3]}};
}

}  // namespace

std::optional<Size> working_size(std::span<const SharedSlotData> inputs, std::span<const Edge> sorted_edges,
                                 const ResizePolicy& policy) {
  // Comes before the switch, so even SpecificSize gives nothing without inputs, and front() below
  // has an element to return.
  if (inputs.empty()) return std::nullopt;
  const Size first = inputs.front()->slot_image.size();
  switch (policy.tag()) {
    case ResizePolicy::MostPixels: {
      Size best = first;
      for (const auto& input : inputs) {
        const Size s = input->slot_image.size();
        // With `>=` a later input wins a tie, while the `<` of LeastPixels keeps the earlier one.
        // For 4x2 followed by 2x4, both 8 pixels, MostPixels gives 2x4 and LeastPixels 4x2.
        if (pixel_count_u32(s) >= pixel_count_u32(best)) best = s;
      }
      return best;
    }
    case ResizePolicy::LeastPixels: {
      Size best = first;
      for (const auto& input : inputs) {
        const Size s = input->slot_image.size();
        if (pixel_count_u32(s) < pixel_count_u32(best)) best = s;
      }
      return best;
    }
    case ResizePolicy::LargestAxes:
    case ResizePolicy::SmallestAxes: {
      const bool largest = policy.tag() == ResizePolicy::LargestAxes;
      Size axes = first;
      for (const auto& input : inputs) {
        const Size s = input->slot_image.size();
        // The axes are chosen independently, so the result can be a size that no input has: 100x50
        // and 60x80 give 100x80 for the largest axes and 60x50 for the smallest.
        axes.width = largest ? std::max(axes.width, s.width) : std::min(axes.width, s.width);
        axes.height = largest ? std::max(axes.height, s.height) : std::min(axes.height, s.height);
      }
      return axes;
    }
    case ResizePolicy::SpecificSlot:
      if (sorted_edges.empty()) broken_invariant("Couldn't find a buffer with the given `NodeId` while resizing");
      return size_at_slot(inputs, sorted_edges, policy.slot());
    case ResizePolicy::SpecificSize: return policy.size();
  }
  return first;
}

Result<std::vector<SharedSlotData>> resize_inputs(std::span<const SharedSlotData> inputs,
                                                  std::span<const Edge> sorted_edges, const ResizePolicy& policy,
                                                  ResizeFilter filter) {
  if (inputs.empty()) return std::vector<SharedSlotData>{};
  // size_at_slot looks edges up by input slot alone, so an edge into another node with the same
  // slot id could be taken for one of this node's.
  for (const Edge& edge : sorted_edges) {
    if (edge.input_id != sorted_edges.front().input_id) broken_invariant("The edges of one node end at several nodes");
  }
  const auto size = working_size(inputs, sorted_edges, policy);
  std::vector<SharedSlotData> out;
  out.reserve(inputs.size());
  for (const auto& input : inputs) {
    // `size` has a value here: working_size gives nothing only for empty inputs, and those have
    // returned above.
    if (input->slot_image.size() == *size) {
      out.push_back(input);
      continue;
    }
    auto image = resized(input->slot_image, *size, filter);
    if (!image) return std::unexpected(image.error());
    out.push_back(std::make_shared<const SlotData>(SlotData{std::move(*image), input->node_id, input->slot_id}));
  }
  return out;
}

}  // namespace tavrel_core::shared
