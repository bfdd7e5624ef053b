#pragma once
// The plainest PNG files (8-bit or 16-bit gray, RGB or RGBA, not interlaced, no chunks but IHDR,
// IDAT, IEND and one pHYs, as pictures saved for textures mostly are) read with libdeflate, whose
// inflate is about twice as fast as zlib's: inflating is most of the time a large PNG takes to read.

#include <optional>

#include "format_codecs.hpp"

namespace image_files::codecs {

// The image, or nothing when the file is anything but plain and whole: the general decoder
// then reads it, and tells what is wrong with it.
std::optional<DecodedImage> decode_plain_png(Bytes file);
// The same for such files of 16-bit samples, each rounded to the nearest 8-bit one.
std::optional<DecodedImage> decode_plain_png_16(Bytes file);

}  // namespace image_files::codecs
