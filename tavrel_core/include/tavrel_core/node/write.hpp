#pragma once
// The `Write` kind: saves its input as an image file.

#include <filesystem>

#include "tavrel_core/node/node_kind.hpp"

namespace tavrel_core::node::write {

struct Write {
  std::filesystem::path path;

  std::vector<SlotInfo> input_slots() const;
  std::vector<SlotInfo> output_slots() const;
  std::string label() const;
  // Saves the first input as 8-bit RGBA at `path` (PNG) and returns no output. A failed save
  // is the node's error (`Image` or `Io`), and an existing file there is left as it was.
  Result<node_type::Outputs> process(const node_type::ProcessContext& context) const;
};

}  // namespace tavrel_core::node::write
