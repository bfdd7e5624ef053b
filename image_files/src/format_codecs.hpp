#pragma once
// The decoders and encoders of the single formats, behind decode_image_file and
// write_rgba8_file. Each decoder gets the whole file and checks its own signature.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "image_files/image_files.hpp"

namespace image_files::codecs {

using Bytes = std::span<const std::uint8_t>;

// The plain PNG decoders where they take the file (plain_png_decoder.hpp), else the general one.
Result<DecodedImage> decode_png(Bytes file);
// Any PNG file through libspng (decode_png checks the signature first, to say what is wrong).
Result<DecodedImage> decode_general_png(Bytes file);
Result<DecodedImage> decode_jpeg(Bytes file);
Result<DecodedImage> decode_tiff(Bytes file);
Result<DecodedImage> decode_gif(Bytes file);
Result<DecodedImage> decode_bmp(Bytes file);
Result<DecodedImage> decode_tga(Bytes file);

// The uncompressed BMP layouts, through stb.
Result<DecodedImage> decode_stb_bmp(Bytes file);

// Where an encoder hands the file's bytes, piece after piece; its error ends the encoding.
using ByteSink = std::function<Result<void>(std::span<const std::uint8_t>)>;

// Encoders of 8-bit RGBA pixels whose count matches `size`, neither side zero. PNG goes to
// the sink a chunk at a time, so the whole file is never in memory beside the picture.
Result<void> encode_png(Size size, std::span<const std::uint8_t> rgba, const ByteSink& sink);
Result<std::vector<std::uint8_t>> encode_tiff(Size size, std::span<const std::uint8_t> rgba);
Result<std::vector<std::uint8_t>> encode_bmp(Size size, std::span<const std::uint8_t> rgba);
Result<std::vector<std::uint8_t>> encode_tga(Size size, std::span<const std::uint8_t> rgba);

// No compressed format we read packs more pixels into one byte than this (deflate of 1-bit
// rows stays below 9000); a header claiming more is lying about its size.
inline constexpr std::uint64_t max_pixels_per_byte = 16384;

// Refuses sizes with a zero side, a side above max_image_side, or more pixels than a file
// of `file_bytes` bytes can encode at `pixels_per_byte`: checked before any pixel is allocated.
Result<void> check_decoded_size(std::uint64_t width, std::uint64_t height, std::size_t file_bytes,
                                std::uint64_t pixels_per_byte = max_pixels_per_byte);

// A 16-bit sample to the nearest 8-bit one.
inline std::uint8_t to_8_bit(std::uint16_t v) { return static_cast<std::uint8_t>((v * 255u + 32767u) / 65535u); }

}  // namespace image_files::codecs
