#pragma once
// Image files the codec tests write for themselves, with the same libraries we read them
// with, or byte by byte where no library writes the layout.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace image_files::fixtures {

using Bytes = std::vector<std::uint8_t>;

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempDir {
 public:
  TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  ~TempDir();
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

void write_bytes(const std::filesystem::path& path, const Bytes& bytes);
Bytes read_bytes(const std::filesystem::path& path);

// PNG of the given colour type (0 gray, 2 RGB, 3 palette, 4 gray+alpha, 6 RGBA) and bit
// depth; `samples` holds one value per channel (palette: indices), 16-bit ones as such.
// `palette` (RGB triples) and `alpha_of_entries` apply to colour type 3.
Bytes png_file(std::uint32_t width, std::uint32_t height, int color_type, int bit_depth,
               const std::vector<std::uint16_t>& samples, const Bytes& palette = {},
               const Bytes& alpha_of_entries = {});
// The same file with the header's width and height replaced (checksum fixed up).
Bytes png_with_header_size(Bytes png, std::uint32_t width, std::uint32_t height);

// Lossless-enough JPEG (quality 100, no chroma subsampling) of 1 or 3 channels.
Bytes jpeg_file(std::uint32_t width, std::uint32_t height, int channels, const Bytes& pixels);
// The same file with the frame header's width and height replaced.
Bytes jpeg_with_header_size(Bytes jpeg, std::uint16_t width, std::uint16_t height);

struct TiffSpec {
  std::uint32_t width = 1;
  std::uint32_t height = 1;
  int samples = 1;  // per pixel
  int bits = 8;     // 8 or 16
  int photometric = 1;  // 1 gray (min is black), 2 RGB, 3 palette
  bool unassociated_alpha = false;  // the last sample is straight alpha
  std::vector<std::uint16_t> data;  // samples, or palette indices
  std::vector<std::uint16_t> colormap;  // 3 × 2^bits entries (reds, greens, blues) for palette files
  bool tiled = false;  // 16 x 16 tiles instead of strips of one row
};
Bytes tiff_file(const TiffSpec& spec);
// The same (little-endian) file with the directory's width and height replaced.
Bytes tiff_with_header_size(Bytes tiff, std::uint32_t width, std::uint32_t height);
// The same (little-endian) file with the directory entry of tag `from` relabelled `to`.
Bytes tiff_with_tag_renamed(Bytes tiff, std::uint16_t from, std::uint16_t to);
// The same (little-endian) file with the SHORT value of tag `tag` replaced.
Bytes tiff_with_short_value(Bytes tiff, std::uint16_t tag, std::uint16_t value);

Bytes bmp_file(std::uint32_t width, std::uint32_t height, int channels, const Bytes& pixels);
// Written by the library: run-length encoded, bottom-left origin.
Bytes tga_rle_file(std::uint32_t width, std::uint32_t height, int channels, const Bytes& pixels);
// Uncompressed gray (1 channel) or BGR(A) TGA written byte by byte; `top_left` sets the
// origin flag, and the rows are stored in that order. `pixels` are top row first, RGB(A).
Bytes tga_raw_file(std::uint32_t width, std::uint32_t height, int channels, const Bytes& pixels, bool top_left);
// GIF of up to four palette colours, `indices` row by row.
Bytes gif_file(std::uint16_t width, std::uint16_t height, const Bytes& palette_rgb, const Bytes& indices);

}  // namespace image_files::fixtures
