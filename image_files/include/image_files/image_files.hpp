#pragma once
// Reading image files into 8-bit pixels and writing 8-bit RGBA pixels as image files.

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

#include "tavrel_core/error.hpp"
#include "tavrel_core/values.hpp"

namespace tavrel_core::shared {

// Neither side of an image we decode or make may exceed this, so a hostile header can
// never make us allocate gigabytes.
inline constexpr std::uint32_t max_image_side = 32768;

struct DecodedImage {
  Size size;
  // 1 gray, 2 gray and alpha, 3 RGB, 4 RGBA: the file's own layout.
  std::uint8_t channels = 0;
  // Row-major from the top, the channels of a pixel together, 8 bits each.
  std::vector<std::uint8_t> pixels;
};

// Decodes bmp, gif, jpg/jpeg, png, tga and tif/tiff files; the extension (any case) names
// the format, and content of another format is an error. 16-bit samples become 8-bit.
Result<DecodedImage> decode_image_file(const std::filesystem::path& path);

// Saves `rgba` (4 bytes per pixel, row-major) as a PNG file. The file is written under a
// temporary name next to `path` and renamed into place, so a failed write never replaces
// a good file with a broken one.
Result<void> write_rgba8_file(const std::filesystem::path& path, Size size, std::span<const std::uint8_t> rgba);

}  // namespace tavrel_core::shared
