#pragma once
// The `Write` kind: saves its input as an image file.

#include <filesystem>
#include <span>
#include <vector>

#include "tavrel_core/error.hpp"
#include "tavrel_core/slot_image.hpp"

namespace tavrel_core::node::write {

// Saves the first input as 8-bit RGBA at `path` (PNG) and returns no output. A failed save
// is the node's error (`Image` or `Io`), and an existing file there is left as it was.
Result<std::vector<SharedSlotData>> process(std::span<const SharedSlotData> inputs, const std::filesystem::path& path);

}  // namespace tavrel_core::node::write
