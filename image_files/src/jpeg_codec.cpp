// JPEG through libjpeg-turbo's libjpeg interface, which reads every chroma subsampling and
// the CMYK and YCCK colour spaces (its TurboJPEG interface refuses both).

#include <cstdio>

#include <jerror.h>
#include <jpeglib.h>

#include <csetjmp>
#include <cstring>
#include <string>

#include <fmt/format.h>

#include "format_codecs.hpp"
#include "pixel_bytes.hpp"

namespace image_files::codecs {

namespace {

// More scans than any real progressive file has; a crafted file can ask for thousands,
// each a pass over the whole image.
constexpr int max_scans = 500;

// Everything the library touches, with no destructors, so that its error exit may jump
// back to setjmp over the library's own frames.
struct Decompressor {
  jpeg_decompress_struct info;
  jpeg_error_mgr errors;
  jpeg_progress_mgr progress;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

Decompressor& owner(j_common_ptr info) { return *static_cast<Decompressor*>(info->client_data); }

[[noreturn]] void fail(j_common_ptr info) {
  Decompressor& d = owner(info);
  info->err->format_message(info, d.message);
  std::longjmp(d.jump, 1);
}

// Warnings mean damaged data, a truncated file for one: refuse it rather than show the
// library's grey fill. Stray bytes between markers and unknown header versions, common in
// files that are otherwise fine, are let through.
void on_message(j_common_ptr info, int level) {
  if (level != -1) return;
  switch (info->err->msg_code) {
    case JWRN_EXTRANEOUS_DATA:
    case JWRN_JFIF_MAJOR:
    case JWRN_ADOBE_XFORM:
    case JWRN_BOGUS_ICC:
      return;
    default:
      fail(info);
  }
}

void on_progress(j_common_ptr info) {
  auto* decompress = reinterpret_cast<j_decompress_ptr>(info);
  if (decompress->input_scan_number > max_scans) {
    Decompressor& d = owner(info);
    std::snprintf(d.message, sizeof d.message, "more than %d scans", max_scans);
    std::longjmp(d.jump, 1);
  }
}

// The two steps around the library calls; no object with a destructor lives inside them.
bool read_header(Decompressor& d, Bytes file) {
  if (setjmp(d.jump) != 0) return false;
  jpeg_create_decompress(&d.info);  // keeps `err` and `client_data`, clears the rest
  d.info.progress = &d.progress;
  jpeg_mem_src(&d.info, file.data(), static_cast<unsigned long>(file.size()));
  jpeg_read_header(&d.info, TRUE);
  return true;
}

// Rows of `row_bytes` go to `pixels`, or one at a time through `row` and `convert`.
bool read_rows(Decompressor& d, std::uint8_t* pixels, std::size_t row_bytes, std::uint8_t* row,
               void (*convert)(const std::uint8_t*, std::uint8_t*, std::size_t, bool), bool inverted) {
  if (setjmp(d.jump) != 0) return false;
  jpeg_start_decompress(&d.info);
  while (d.info.output_scanline < d.info.output_height) {
    std::uint8_t* target = pixels + std::size_t{d.info.output_scanline} * row_bytes;
    JSAMPROW rows[1] = {row != nullptr ? row : target};
    if (jpeg_read_scanlines(&d.info, rows, 1) != 1) return false;
    if (row != nullptr) convert(row, target, d.info.output_width, inverted);
  }
  jpeg_finish_decompress(&d.info);
  return true;
}

// Ink amounts to RGB as (255 - ink) × (255 - black) ÷ 255, rounded. Adobe's files store the
// samples inverted (255 - ink); the library hands them over as stored.
void cmyk_to_rgb(const std::uint8_t* cmyk, std::uint8_t* rgb, std::size_t width, bool inverted) {
  const unsigned flip = inverted ? 0 : 255;
  for (std::size_t x = 0; x < width; ++x, cmyk += 4, rgb += 3) {
    const unsigned k = cmyk[3] ^ flip;
    for (int c = 0; c < 3; ++c) rgb[c] = static_cast<std::uint8_t>(((cmyk[c] ^ flip) * k + 127) / 255);
  }
}

}  // namespace

Result<DecodedImage> decode_jpeg(Bytes file) {
  if (file.size() < 3 || file[0] != 0xff || file[1] != 0xd8 || file[2] != 0xff) {
    return std::unexpected(Error::image("not a JPEG file"));
  }
  Decompressor d{};
  d.info.client_data = &d;  // for the error exit, which creating the decompressor may take
  d.info.err = jpeg_std_error(&d.errors);
  d.errors.error_exit = fail;
  d.errors.emit_message = on_message;
  d.progress.progress_monitor = on_progress;
  struct Destroy {
    Decompressor& d;
    ~Destroy() { jpeg_destroy_decompress(&d.info); }
  } destroy{d};

  if (!read_header(d, file)) return std::unexpected(Error::image(fmt::format("bad JPEG header: {}", d.message)));
  if (auto ok = check_decoded_size(d.info.image_width, d.info.image_height, file.size()); !ok) {
    return std::unexpected(ok.error());
  }
  const J_COLOR_SPACE space = d.info.jpeg_color_space;
  const bool cmyk = space == JCS_CMYK || space == JCS_YCCK;
  const std::uint8_t channels = space == JCS_GRAYSCALE ? 1 : 3;
  d.info.out_color_space = cmyk ? JCS_CMYK : channels == 1 ? JCS_GRAYSCALE : JCS_RGB;
  d.info.dct_method = JDCT_ISLOW;

  DecodedImage image{Size{d.info.image_width, d.info.image_height}, channels, {}};
  image.pixels = pixel_bytes(image.size.pixel_count() * channels);
  std::vector<std::uint8_t> cmyk_row(cmyk ? std::size_t{image.size.width} * 4 : 0);
  if (!read_rows(d, image.pixels.data(), std::size_t{image.size.width} * channels, cmyk ? cmyk_row.data() : nullptr,
                 cmyk_to_rgb, d.info.saw_Adobe_marker != 0)) {
    return std::unexpected(Error::image(fmt::format("corrupt JPEG file: {}", d.message)));
  }
  return image;
}

}  // namespace image_files::codecs
