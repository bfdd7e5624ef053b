#pragma once
// Image files the codec tests write for themselves, with the same libraries we read them
// with, or byte by byte where no library writes the layout.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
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

// The text of an error in reading the file at `path`, for the reason `why`.
inline std::string read_error(const std::filesystem::path& path, std::string_view why) {
  return "cannot read " + path.string() + ": " + std::string(why);
}

// PNG of the given colour type (0 gray, 2 RGB, 3 palette, 4 gray+alpha, 6 RGBA) and bit
// depth; `samples` holds one value per channel (palette: indices), 16-bit ones as such.
// `palette` (RGB triples) and `alpha_of_entries` apply to colour type 3.
Bytes png_file(std::uint32_t width, std::uint32_t height, int color_type, int bit_depth,
               const std::vector<std::uint16_t>& samples, const Bytes& palette = {},
               const Bytes& alpha_of_entries = {});
// The same file with the header's width and height replaced (checksum fixed up).
Bytes png_with_header_size(Bytes png, std::uint32_t width, std::uint32_t height);
// The same file with a chunk of `type` and `data` before the image data; a wrong checksum
// when `good_checksum` is false.
Bytes png_with_chunk(Bytes png, std::string_view type, const Bytes& data, bool good_checksum = true);
// `data` as a zlib stream, as PNG chunks hold compressed text and profiles.
Bytes zlib_compressed(const Bytes& data);

// Lossless-enough JPEG (quality 100, no chroma subsampling) of 1 or 3 channels.
Bytes jpeg_file(std::uint32_t width, std::uint32_t height, int channels, const Bytes& pixels);
// The same file with the frame header's width and height replaced.
Bytes jpeg_with_header_size(Bytes jpeg, std::uint16_t width, std::uint16_t height);

// JPEG written through the library's full interface, for the layouts the simple one cannot
// make: CMYK and YCCK, with or without Adobe's marker, and any sampling factors.
struct JpegSpec {
  std::uint32_t width = 8;
  std::uint32_t height = 8;
  int components = 3;    // of the input: 3 RGB, 4 CMYK as stored
  int stored_space = 3;  // the library's J_COLOR_SPACE in the file: 3 YCbCr, 4 CMYK, 5 YCCK
  bool adobe_marker = true;
  std::vector<std::pair<int, int>> sampling;  // horizontal and vertical factor per component
  Bytes pixels;
};
Bytes jpeg_file(const JpegSpec& spec);

struct TiffSpec {
  std::uint32_t width = 1;
  std::uint32_t height = 1;
  int samples = 1;                      // per pixel
  int bits = 8;                         // 8 or 16
  int photometric = 1;                  // 1 gray (min is black), 2 RGB, 3 palette
  bool unassociated_alpha = false;      // the last sample is straight alpha
  std::vector<std::uint16_t> data;      // samples, or palette indices
  std::vector<std::uint16_t> colormap;  // 3 × 2^bits entries (reds, greens, blues) for palette files
  bool tiled = false;                   // 16 x 16 tiles instead of strips of one row
};
Bytes tiff_file(const TiffSpec& spec);
// The same (little-endian) file with the directory's width and height replaced.
Bytes tiff_with_header_size(Bytes tiff, std::uint32_t width, std::uint32_t height);
// The same (little-endian) file with the directory entry of tag `from` relabelled `to`.
Bytes tiff_with_tag_renamed(Bytes tiff, std::uint16_t from, std::uint16_t to);
// The same (little-endian) file with the SHORT value of tag `tag` replaced.
Bytes tiff_with_short_value(Bytes tiff, std::uint16_t tag, std::uint16_t value);

Bytes bmp_file(std::uint32_t width, std::uint32_t height, int channels, const Bytes& pixels);
// BMP written byte by byte, for the layouts the library does not write.
struct BmpSpec {
  std::int32_t width = 1;
  std::int32_t height = 1;  // negative: rows stored from the top
  std::uint16_t bits = 24;
  std::uint32_t compression = 0;  // 0 none, 1 RLE8, 2 RLE4, 3 bit fields
  std::uint32_t header_size = 40;
  std::vector<std::uint32_t> masks;  // inside a larger header, or after one of 40 bytes
  Bytes palette_rgb;
  Bytes data;  // the pixel data as stored
};
Bytes bmp_file(const BmpSpec& spec);
// Written by the library: run-length encoded, bottom-left origin.
Bytes tga_rle_file(std::uint32_t width, std::uint32_t height, int channels, const Bytes& pixels);
// Uncompressed gray (1 channel) or BGR(A) TGA written byte by byte; `top_left` sets the
// origin flag, and the rows are stored in that order. `pixels` are top row first, RGB(A).
Bytes tga_raw_file(std::uint32_t width, std::uint32_t height, int channels, const Bytes& pixels, bool top_left);
// TGA with the header fields given and `data` (colour map and pixels) as stored.
struct TgaSpec {
  std::uint8_t colormap_type = 0;
  std::uint8_t image_type = 2;  // 1 mapped, 2 colour, 3 gray; +8 run-length encoded
  std::uint16_t colormap_first = 0, colormap_length = 0;
  std::uint8_t colormap_depth = 0;
  std::uint16_t width = 1, height = 1;
  std::uint8_t depth = 24;
  std::uint8_t descriptor = 0;  // 0x20 rows from the top, 0x10 columns from the right
  Bytes data;
};
Bytes tga_file(const TgaSpec& spec);

// GIF of one frame with up to four palette colours. The frame covers the whole canvas
// unless given a size of its own.
struct GifSpec {
  std::uint16_t width = 1;  // of the canvas
  std::uint16_t height = 1;
  Bytes palette_rgb;
  Bytes indices;         // the frame's, row by row from the top
  int transparent = -1;  // the index of the transparent colour, if any
  std::uint8_t background = 0;
  std::uint16_t left = 0, top = 0;
  int frame_width = -1, frame_height = -1;  // -1: the canvas's
  bool interlaced = false;
  bool leading_clear_code = true;  // whether the image data starts with one
};
Bytes gif_file(const GifSpec& spec);
Bytes gif_file(std::uint16_t width, std::uint16_t height, const Bytes& palette_rgb, const Bytes& indices);

}  // namespace image_files::fixtures
