/*
 * Wraps float samples in the layers the engine passes around: a container per channel, an image of
 * one or four channels, and slot data naming the producing node and slot. The builders of slot
 * data all end in slot(), while samples() and channels() undo the layers so that tests can compare
 * plain vectors.
 */
#pragma once
// Slot images for the processing tests, built from plain samples and read back as such.

#include <array>
#include <vector>

#include "tavrel_core/slot_image.hpp"

namespace tavrel_core::fixtures {

// The sample count is not compared with the size here; the caller keeps the two in step.
inline transient_buffer::SharedContainer channel(Size size, std::vector<float> samples) {
  return TransientBufferContainer::make_shared({size.width, size.height, std::move(samples)});
}

// The image is const once shared, so tests may compare these pointers to tell reuse from a copy.
inline SharedSlotData slot(SlotImage image, NodeId node_id = NodeId{0}, SlotId slot_id = SlotId{0}) {
  return std::make_shared<const SlotData>(SlotData{std::move(image), node_id, slot_id});
}

inline SharedSlotData gray(Size size, std::vector<float> samples, NodeId node_id = NodeId{0},
                           SlotId slot_id = SlotId{0}) {
  return slot(SlotImage::Gray{channel(size, std::move(samples))}, node_id, slot_id);
}

// An image of one value everywhere.
inline SharedSlotData filled(Size size, float value, bool rgba, NodeId node_id = NodeId{0},
                             SlotId slot_id = SlotId{0}) {
  return slot(SlotImage::from_value(size.width, size.height, value, rgba), node_id, slot_id);
}

inline SharedSlotData rgba_pixel(std::array<float, 4> rgba, NodeId node_id = NodeId{0}, SlotId slot_id = SlotId{0}) {
  return slot(SlotImage::Rgba{{channel({1, 1}, {rgba[0]}), channel({1, 1}, {rgba[1]}), channel({1, 1}, {rgba[2]}),
                               channel({1, 1}, {rgba[3]})}},
              node_id, slot_id);
}

// Returns a copy, made while the temporary from read() still exists.
inline std::vector<float> samples(const transient_buffer::SharedContainer& c) {
  return c->transient_buffer->read()->memory()->samples;
}

// Every channel's samples: one for gray; red, green, blue, alpha.
inline std::vector<std::vector<float>> channels(const SlotImage& image) {
  std::vector<std::vector<float>> out;
  for (const auto& c : image.buffers()) out.push_back(samples(c));
  return out;
}

}  // namespace tavrel_core::fixtures
