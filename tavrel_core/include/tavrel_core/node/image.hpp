#pragma once
// The `Image` kind: the pixels of an image file.

#include <filesystem>

#include "tavrel_core/node/node_kind.hpp"

namespace tavrel_core::node::image {

struct Image {
  std::filesystem::path path;

  std::vector<SlotInfo> input_slots() const;
  std::vector<SlotInfo> output_slots() const;
  std::string label() const;
  // The image at `path`; any failure to read it shows as one opaque magenta pixel, and the
  // node still succeeds.
  Result<node_type::Outputs> process(const node_type::ProcessContext& context) const;
};

}  // namespace tavrel_core::node::image
