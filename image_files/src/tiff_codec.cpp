/*
 * Decodes a TIFF held in memory into 8-bit pixels with one to four channels. decode_tiff checks
 * the signature, opens the bytes through libtiff's callbacks, reads the tags into a Layout and has
 * the announced size checked before a pixel buffer is allocated. The Layout then picks the path:
 * read_direct unpacks plain strips line by line, and read_rgba lets the library convert the rest.
 * Both share the MemoryFile, where the error handler leaves the library's text for the returned
 * error.
 */
#include <tiffio.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include <fmt/format.h>

#include "format_codecs.hpp"
#include "tiff_support.hpp"

namespace image_files::codecs {

namespace {

// The file in memory, read through libtiff's client callbacks.
using MemoryFile = tiff::MemoryFile<Bytes>;

// Reading needs no writes, so an attempted one is reported to the library as failed.
tmsize_t write_proc(thandle_t, void*, tmsize_t) { return -1; }

// Returning 1 tells the library that the whole file is mapped, so it can take bytes straight from
// the caller's buffer instead of copying them through read_proc. The buffer must therefore outlive
// the TIFF handle.
int map_proc(thandle_t handle, void** base, toff_t* size) {
  auto* file = static_cast<MemoryFile*>(handle);
  // Opened read-only: the library never writes through the mapping.
  *base = const_cast<std::uint8_t*>(file->data.data());
  *size = file->data.size();
  return 1;
}

using tiff::OptionsFree;
using tiff::tiff_error;
using tiff::TiffCloser;

// The most bytes one buffer of decoded samples may take: no more than the file could encode,
// so that lines of absurdly many samples per pixel are refused before they are allocated.
tmsize_t max_decoded_bytes(std::size_t file_bytes) {
  // Files under 64 bytes count as 64, so a tiny file still gets a usable allowance. The product is
  // computed in 64 bits and capped at 1 << 30 bytes (1 GiB), however large the file is.
  const std::uint64_t plausible = std::max<std::uint64_t>(file_bytes, 64) * max_pixels_per_byte;
  return static_cast<tmsize_t>(std::min<std::uint64_t>(plausible, std::uint64_t{1} << 30));
}

// The tags that decide how pixels are read. The initial values stand where a lookup finds nothing;
// width and height then stay 0.
struct Layout {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint16_t bits = 1;
  std::uint16_t samples = 1;
  std::uint16_t photometric = PHOTOMETRIC_MINISBLACK;
  std::uint16_t planar = PLANARCONFIG_CONTIG;
  std::uint16_t sample_format = SAMPLEFORMAT_UINT;
  std::uint16_t orientation = ORIENTATION_TOPLEFT;
  std::uint16_t extra_samples = 0;
  bool tiled = false;

  bool gray() const { return photometric == PHOTOMETRIC_MINISBLACK || photometric == PHOTOMETRIC_MINISWHITE; }
  // Gray with a second sample counts as gray plus alpha even when no extra sample is declared.
  // Colour needs the declaration: four samples with extra_samples at 0 give 3 channels, and with
  // extra_samples at 1 they give 4. Palette and other non-gray images also count as colour here.
  std::uint8_t channels() const {
    if (gray()) return extra_samples > 0 || samples >= 2 ? 2 : 1;
    return extra_samples > 0 ? 4 : 3;
  }
  // Strips of 8- or 16-bit gray or RGB samples we unpack ourselves, keeping straight alpha
  // straight; everything else goes through the library's RGBA reader. Extra samples
  // announced beyond the pixel's sample count would have us read past each line.
  bool direct() const {
    // One gray sample announced with one extra sample has channels() == 2 but samples == 1, so the
    // comparison below sends it to read_rgba.
    const bool enough_samples = gray() ? samples >= 1 : photometric == PHOTOMETRIC_RGB && samples >= 3;
    return enough_samples && channels() <= samples && !tiled && (bits == 8 || bits == 16) &&
           planar == PLANARCONFIG_CONTIG && sample_format == SAMPLEFORMAT_UINT && orientation == ORIENTATION_TOPLEFT;
  }
};

Layout read_layout(TIFF* tif) {
  Layout l;
  TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &l.width);
  TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &l.height);
  TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &l.bits);
  TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &l.samples);
  TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &l.planar);
  TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLEFORMAT, &l.sample_format);
  TIFFGetFieldDefaulted(tif, TIFFTAG_ORIENTATION, &l.orientation);
  // Photometric has no library default, so it is inferred from the sample count when the tag is
  // absent: three or more samples mean RGB, fewer mean gray with 0 as black.
  if (!TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &l.photometric)) {
    l.photometric = l.samples >= 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK;
  }
  // This tag returns a count and a pointer to an array the library owns. Both need a place to go,
  // though only the count is kept.
  std::uint16_t* kinds = nullptr;
  TIFFGetFieldDefaulted(tif, TIFFTAG_EXTRASAMPLES, &l.extra_samples, &kinds);
  l.tiled = TIFFIsTiled(tif) != 0;
  return l;
}

// Requires l.direct(): the indexing below relies on interleaved 8- or 16-bit samples and on
// channels() not exceeding samples.
Result<DecodedImage> read_direct(TIFF* tif, const Layout& l, const MemoryFile& file) {
  const std::uint8_t channels = l.channels();
  DecodedImage image{Size{l.width, l.height}, channels, {}};
  image.pixels.resize(image.size.pixel_count() * channels);
  const tmsize_t line_size = TIFFScanlineSize(tif);
  if (line_size <= 0) return std::unexpected(tiff_error("bad TIFF file", file));
  // The line length follows from the tags, not from the data present, so it is bounded before the
  // line buffer is allocated.
  if (line_size > max_decoded_bytes(file.data.size())) {
    return std::unexpected(Error::image(fmt::format("file is too short for lines of {} bytes", line_size)));
  }
  std::vector<std::uint8_t> line(static_cast<std::size_t>(line_size));
  if (line.size() < std::size_t{l.width} * l.samples * (l.bits / 8)) return std::unexpected(tiff_error("bad TIFF file", file));

  // MINISWHITE stores white as 0, so gray is flipped: 0 becomes 255 and 200 becomes 55. Only
  // channel 0 is flipped, which leaves alpha as stored.
  const bool invert = l.photometric == PHOTOMETRIC_MINISWHITE;
  std::uint8_t* out = image.pixels.data();
  for (std::uint32_t y = 0; y < l.height; ++y) {
    if (TIFFReadScanline(tif, line.data(), y, 0) < 0) return std::unexpected(tiff_error("corrupt TIFF file", file));
    for (std::size_t x = 0; x < l.width; ++x) {
      for (std::size_t c = 0; c < channels; ++c) {
        // Steps by the stored sample count but reads only the channels kept. With 5 samples and 4
        // channels, pixel 2 reads samples 10 to 13 and skips 14.
        const std::size_t i = x * l.samples + c;
        std::uint8_t v = 0;
        if (l.bits == 8) {
          v = line[i];
        } else {
          // The line is a byte buffer, so the sample is copied out rather than read through a cast
          // pointer. libtiff has already put it in host byte order.
          std::uint16_t wide = 0;
          std::memcpy(&wide, &line[i * 2], 2);
          v = to_8_bit(wide);
        }
        *out++ = invert && c == 0 ? static_cast<std::uint8_t>(255 - v) : v;
      }
    }
  }
  return image;
}

Result<DecodedImage> read_rgba(TIFF* tif, const Layout& l, const MemoryFile& file) {
  char message[1024] = {};
  // The library explains a refusal in message, not through the error handler, so the text is taken
  // from there.
  if (!TIFFRGBAImageOK(tif, message)) return std::unexpected(Error::image(std::string("unsupported TIFF file: ") + message));
  std::vector<std::uint32_t> raster(std::size_t{l.width} * l.height);
  // Top-left orientation puts the top row first, as in read_direct. The final 1 makes the library
  // stop at the first read error, so a damaged file fails instead of giving a partial image.
  if (!TIFFReadRGBAImageOriented(tif, l.width, l.height, raster.data(), ORIENTATION_TOPLEFT, 1)) {
    return std::unexpected(tiff_error("corrupt TIFF file", file));
  }
  const std::uint8_t channels = l.channels();
  DecodedImage image{Size{l.width, l.height}, channels, {}};
  image.pixels.resize(raster.size() * channels);
  std::uint8_t* out = image.pixels.data();
  for (const std::uint32_t px : raster) {
    const std::uint8_t rgba[4] = {static_cast<std::uint8_t>(TIFFGetR(px)), static_cast<std::uint8_t>(TIFFGetG(px)),
                                  static_cast<std::uint8_t>(TIFFGetB(px)), static_cast<std::uint8_t>(TIFFGetA(px))};
    // The raster always has four components per pixel. Gray has equal red, green and blue, so red
    // alone stands for it; two channels add alpha, and three copy the colour and drop alpha.
    switch (channels) {
      case 1: *out++ = rgba[0]; break;
      case 2: *out++ = rgba[0]; *out++ = rgba[3]; break;
      default: out = std::copy(rgba, rgba + channels, out); break;
    }
  }
  return image;
}

}  // namespace

Result<DecodedImage> decode_tiff(Bytes file) {
  // The byte order mark decides where the version's low byte lies. 42 is classic TIFF and 43 is
  // BigTIFF. The length test comes first, so a shorter file is never indexed.
  const bool little = file.size() >= 4 && file[0] == 'I' && file[1] == 'I' && (file[2] == 42 || file[2] == 43) && file[3] == 0;
  const bool big = file.size() >= 4 && file[0] == 'M' && file[1] == 'M' && file[2] == 0 && (file[3] == 42 || file[3] == 43);
  if (!little && !big) return std::unexpected(Error::image("not a TIFF file"));

  // Declared before options and tif, so it is destroyed after them: the handle and the handlers
  // keep its address until TIFFClose is done.
  MemoryFile memory{file, 0, {}};
  std::unique_ptr<TIFFOpenOptions, OptionsFree> options(TIFFOpenOptionsAlloc());
  if (!options) return std::unexpected(Error::image("out of memory"));
  TIFFOpenOptionsSetErrorHandlerExtR(options.get(), tiff::error_handler<MemoryFile>, &memory);
  TIFFOpenOptionsSetWarningHandlerExtR(options.get(), tiff::warning_handler, &memory);
  // Limits a single allocation inside the library, which would otherwise be sized from the file's
  // own tags.
  TIFFOpenOptionsSetMaxSingleMemAlloc(options.get(), max_decoded_bytes(file.size()));
  std::unique_ptr<TIFF, TiffCloser> tif(
      TIFFClientOpenExt("image", "r", &memory, tiff::read_proc<MemoryFile>, write_proc, tiff::seek_proc<MemoryFile>,
                        tiff::close_proc, tiff::size_proc<MemoryFile>, map_proc, tiff::unmap_proc, options.get()));
  if (!tif) return std::unexpected(tiff_error("bad TIFF file", memory));

  const Layout layout = read_layout(tif.get());
  // Must come before either reader, since both allocate width * height pixels from these
  // unverified tags.
  if (auto ok = check_decoded_size(layout.width, layout.height, file.size()); !ok) return std::unexpected(ok.error());
  return layout.direct() ? read_direct(tif.get(), layout, memory) : read_rgba(tif.get(), layout, memory);
}

}  // namespace image_files::codecs
