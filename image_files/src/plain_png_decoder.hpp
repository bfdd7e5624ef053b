#pragma once
// The usual PNG files (8-bit or 16-bit gray, gray and alpha, RGB or RGBA, not interlaced, no
// transparency chunk, one run of image data, as pictures saved for textures mostly are) read
// with libdeflate, whose inflate is about twice as fast as zlib's: inflating is most of the
// time a large PNG takes to read. Chunks that change no pixel are passed over, as the general
// decoder passes over them (png_chunks.hpp), so both give the same pixels.

#include <optional>

#include "format_codecs.hpp"

namespace image_files::codecs {

// The image, or nothing when the file is anything but plain and whole: the general decoder
// then reads it, and tells what is wrong with it.
std::optional<DecodedImage> decode_plain_png(Bytes file);
// The same for such files of 16-bit samples, each rounded to the nearest 8-bit one.
std::optional<DecodedImage> decode_plain_png_16(Bytes file);

}  // namespace image_files::codecs
