#pragma once
// The image one slot of one node carries: one gray channel or four RGBA channels, each a
// shared channel buffer, with the conversions between the kinds and to 8-bit RGBA bytes.

#include <array>
#include <cstdint>
#include <memory>
#include <variant>
#include <vector>

#include "tavrel_core/error.hpp"
#include "tavrel_core/node_id.hpp"
#include "tavrel_core/slot.hpp"
#include "tavrel_core/transient_buffer.hpp"
#include "tavrel_core/values.hpp"

namespace tavrel_core::slot_image {

using transient_buffer::SharedContainer;

// Channels are shared, never copied: one buffer may appear in several images, and in several
// channels of one image.
class SlotImage {
 public:
  struct Gray {
    SharedContainer channel;
  };
  // Red, green, blue, alpha.
  struct Rgba {
    std::array<SharedContainer, 4> channels;
  };

  SlotImage(Gray gray) : form_(std::move(gray)) {}  // NOLINT(google-explicit-constructor)
  SlotImage(Rgba rgba) : form_(std::move(rgba)) {}  // NOLINT(google-explicit-constructor)

  // Every sample `value`; an RGBA image gets its own red, green and blue channels and an
  // alpha of 1.0.
  static SlotImage from_value(std::uint32_t width, std::uint32_t height, float value, bool rgba);
  // Exactly four channel images: red, green, blue, alpha. Else `InvalidBufferCount`.
  static Result<SlotImage> from_rgba(std::vector<TransientBuffer::Memory> channels);
  // Exactly three channel images: red, green, blue, with a new alpha of 1.0. Else `InvalidBufferCount`.
  static Result<SlotImage> from_rgb(std::vector<TransientBuffer::Memory> channels);

  bool is_rgba() const { return std::holds_alternative<Rgba>(form_); }
  const Gray* gray() const { return std::get_if<Gray>(&form_); }
  const Rgba* rgba() const { return std::get_if<Rgba>(&form_); }
  // The size of the first channel (gray, or red).
  Size size() const;
  // The channels: gray, or red, green, blue, alpha.
  std::vector<SharedContainer> buffers() const;
  // Whether a channel's samples can never come back (`TransientBufferContainer::lost`).
  bool lost() const;

  // The image as the wanted kind: itself when it is that kind; RGBA to gray averages red,
  // green and blue; gray to RGBA shares the gray channel as red, green and blue.
  Result<SlotImage> as_kind(bool rgba) const;

  // 8-bit RGBA bytes, 4 per pixel, rows top to bottom. Fails only when a channel's samples
  // are lost (`TransientBuffer::read`).
  Result<std::vector<std::uint8_t>> to_u8() const;
  // The same with the sRGB decoding curve on red, green and blue.
  Result<std::vector<std::uint8_t>> to_u8_linear() const;

 private:
  std::variant<Gray, Rgba> form_;
};

// One sample as a byte: clamped to 0 to 1, times 255, truncated; NaN gives 255.
std::uint8_t to_u8(float sample);
// One sRGB-encoded sample as a linear-light byte.
std::uint8_t to_u8_linear(float sample);

// The output of one slot of one node; always shared, never changed once made.
struct SlotData {
  SlotImage slot_image;
  NodeId node_id;
  SlotId slot_id;
};
using SharedSlotData = std::shared_ptr<const SlotData>;

}  // namespace tavrel_core::slot_image

namespace tavrel_core {
using slot_image::SharedSlotData;
using slot_image::SlotData;
using slot_image::SlotImage;
}
