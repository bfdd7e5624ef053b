/*
 * Gives the value types a display text and a debug text, and compares resize policies. Where the
 * two texts agree, the display form calls the debug form, so a changed debug string shows in both.
 * The switches have no default case: a value outside the enumerators, as a cast can make, drops
 * out of the switch and gives an empty string.
 */
#include "tavrel_core/values.hpp"

#include "image_files/image_files.hpp"

namespace tavrel_core {

// Taken from the image_files limit, so the two cannot drift apart.
const std::uint32_t max_image_side = image_files::max_image_side;

// Width comes first: 16 wide and 32 high gives "16x32".
std::string display_text(Size size) { return fmt::format("{}x{}", size.width, size.height); }
std::string debug_text(Size size) {
  return DebugStruct("Size").field("width", size.width).field("height", size.height).finish();
}

// The slot or size counts only under the tag that uses it: SpecificSlot with slots 0 and 1 differ,
// two MostPixels policies are equal.
bool ResizePolicy::operator==(const ResizePolicy& other) const {
  if (tag_ != other.tag_) return false;
  if (tag_ == SpecificSlot) return slot_ == other.slot_;
  if (tag_ == SpecificSize) return size_ == other.size_;
  return true;
}

std::string display_text(const ResizePolicy& policy) {
  switch (policy.tag()) {
    case ResizePolicy::MostPixels: return "Most pixels";
    case ResizePolicy::LeastPixels: return "Least Pixels";
    case ResizePolicy::LargestAxes: return "Largest Axes";
    case ResizePolicy::SmallestAxes: return "Smallest Axes";
    case ResizePolicy::SpecificSlot: return fmt::format("Slot: {}", policy.slot());
    case ResizePolicy::SpecificSize: return fmt::format("Size: {}", policy.size());
  }
  return {};
}

std::string debug_text(const ResizePolicy& policy) {
  switch (policy.tag()) {
    case ResizePolicy::MostPixels: return "MostPixels";
    case ResizePolicy::LeastPixels: return "LeastPixels";
    case ResizePolicy::LargestAxes: return "LargestAxes";
    case ResizePolicy::SmallestAxes: return "SmallestAxes";
    case ResizePolicy::SpecificSlot: return debug_tuple("SpecificSlot", policy.slot());
    case ResizePolicy::SpecificSize: return debug_tuple("SpecificSize", policy.size());
  }
  return {};
}

// Only Nearest has its own wording; CatmullRom, for one, displays as "CatmullRom".
std::string display_text(ResizeFilter filter) {
  return filter == ResizeFilter::Nearest ? "Nearest neighbour" : debug_text(filter);
}

std::string debug_text(ResizeFilter filter) {
  switch (filter) {
    case ResizeFilter::Nearest: return "Nearest";
    case ResizeFilter::Triangle: return "Triangle";
    case ResizeFilter::CatmullRom: return "CatmullRom";
    case ResizeFilter::Gaussian: return "Gaussian";
    case ResizeFilter::Lanczos3: return "Lanczos3";
  }
  return {};
}

std::string display_text(MixType mix_type) { return debug_text(mix_type); }

std::string debug_text(MixType mix_type) {
  switch (mix_type) {
    case MixType::Add: return "Add";
    case MixType::Subtract: return "Subtract";
    case MixType::Multiply: return "Multiply";
    case MixType::Divide: return "Divide";
    case MixType::Power: return "Power";
  }
  return {};
}

}  // namespace tavrel_core
