#pragma once
// The small settings a node carries: its pixel size, how it sizes its inputs, the filter
// it resizes them with and the operation of a mix.

#include <cstdint>
#include <string>
#include <variant>

#include "tavrel_core/slot.hpp"
#include "tavrel_core/text.hpp"

namespace tavrel_core {

struct Size {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  // Samples in one channel of this size, counted in 64 bits so it never wraps.
  std::uint64_t pixel_count() const { return std::uint64_t{width} * height; }
  bool operator==(const Size&) const = default;
};
std::string display_text(Size size);
std::string debug_text(Size size);

// The longest side of an image the core reads or makes: a node whose working size has a
// longer side fails, and that stops all processing.
extern const std::uint32_t max_image_side;

class ResizePolicy {
 public:
  enum Tag : std::uint32_t { MostPixels, LeastPixels, LargestAxes, SmallestAxes, SpecificSlot, SpecificSize };

  ResizePolicy(Tag tag = MostPixels) : tag_(tag) {}  // NOLINT(google-explicit-constructor)
  static ResizePolicy specific_slot(SlotId slot) { return ResizePolicy(SpecificSlot, slot, {}); }
  static ResizePolicy specific_size(Size size) { return ResizePolicy(SpecificSize, {}, size); }

  Tag tag() const { return tag_; }
  // The payloads; only meaningful for their own variant.
  SlotId slot() const { return slot_; }
  Size size() const { return size_; }

  bool operator==(const ResizePolicy& other) const;
  bool operator==(Tag tag) const { return tag_ == tag; }

 private:
  ResizePolicy(Tag tag, SlotId slot, Size size) : tag_(tag), slot_(slot), size_(size) {}
  Tag tag_;
  SlotId slot_{};
  Size size_{};
};
std::string display_text(const ResizePolicy& policy);
std::string debug_text(const ResizePolicy& policy);

enum class ResizeFilter : std::uint8_t { Nearest = 0, Triangle = 1, CatmullRom = 2, Gaussian = 3, Lanczos3 = 4 };
std::string display_text(ResizeFilter filter);
std::string debug_text(ResizeFilter filter);

enum class MixType : std::uint8_t { Add = 0, Subtract = 1, Multiply = 2, Divide = 3, Power = 4 };
std::string display_text(MixType mix_type);
std::string debug_text(MixType mix_type);

}  // namespace tavrel_core
