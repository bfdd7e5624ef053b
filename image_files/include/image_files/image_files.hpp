#pragma once
// Reading image files into 8-bit pixels and writing 8-bit RGBA pixels as image files.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace image_files {

// Neither side of an image we decode or make may exceed this, so a hostile header can
// never make us allocate gigabytes.
inline constexpr std::uint32_t max_image_side = 32768;

// What went wrong: `Image` for a file we cannot read or write as an image (its text says
// why), `Io` for an operating-system error (its errno value and text).
struct Error {
  enum class Kind : std::uint8_t { Image, Io };
  Kind kind = Kind::Image;
  int code = 0;  // errno, for `Io`
  std::string message;

  static Error image(std::string message) { return Error{Kind::Image, 0, std::move(message)}; }
  static Error io_from_errno(int code);
  bool operator==(const Error&) const = default;
};

template <class T>
using Result = std::expected<T, Error>;

struct Size {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  // Counted in 64 bits so it never wraps.
  std::uint64_t pixel_count() const { return std::uint64_t{width} * height; }
  bool operator==(const Size&) const = default;
};

struct DecodedImage {
  Size size;
  // 1 gray, 2 gray and alpha, 3 RGB, 4 RGBA: the file's own layout.
  std::uint8_t channels = 0;
  // Row-major from the top, the channels of a pixel together, 8 bits each.
  std::vector<std::uint8_t> pixels;
};

// Decodes bmp, gif, jpg/jpeg, png, tga and tif/tiff files; the extension (any case) names
// the format, and content of another format is an error. 16-bit samples become 8-bit.
// Only regular files are read: a folder, a named pipe or a device is refused at once. Every
// error's text reads "cannot read <path>: <why>".
Result<DecodedImage> decode_image_file(const std::filesystem::path& path);

// Saves `rgba` (4 bytes per pixel, row-major) in the format the extension names (any case):
// png, tif/tiff, bmp or tga, all 8-bit RGBA. jpg/jpeg and gif cannot hold that and are
// refused, as is any other extension, before anything is written. The file is written
// under a temporary name next to `path`, synced and renamed into place, so a failed write
// never replaces a good file with a broken one nor leaves anything behind. Every error's
// text reads "cannot write <path>: <why>".
Result<void> write_rgba8_file(const std::filesystem::path& path, Size size, std::span<const std::uint8_t> rgba);

}  // namespace image_files
