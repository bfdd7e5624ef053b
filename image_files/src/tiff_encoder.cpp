/*
 * Encodes 8-bit RGBA pixels as an LZW-compressed TIFF in memory. encode_tiff sets the tags, feeds
 * the rows to libtiff one at a time and closes the handle; the library's output passes through
 * write_proc into a growing vector in MemoryFile. The vector is handed out only after the close,
 * and only if no step failed and no error text was recorded.
 */
#include <tiffio.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "format_codecs.hpp"
#include "tiff_support.hpp"

namespace image_files::codecs {

namespace {

// The file being written, in memory, through libtiff's client callbacks.
using MemoryFile = tiff::MemoryFile<std::vector<std::uint8_t>>;

// Writes at the current position, which the library may have moved back to fill in an offset. With
// 100 bytes held, 4 bytes at position 4 replace bytes 4 to 7 and the size stays 100. A write
// beyond the end grows the vector, with zeros in any gap.
tmsize_t write_proc(thandle_t handle, void* buffer, tmsize_t size) {
  auto* file = static_cast<MemoryFile*>(handle);
  if (size < 0) return -1;
  const auto n = static_cast<std::size_t>(size);
  if (file->data.size() < file->position + n) file->data.resize(file->position + n);
  std::memcpy(file->data.data() + file->position, buffer, n);
  file->position += n;
  return size;
}

// Returning 0 says that no mapping is available, so the library uses the read and seek callbacks
// instead.
int map_proc(thandle_t, void**, toff_t*) { return 0; }

using tiff::OptionsFree;
using tiff::tiff_error;

constexpr const char* kCannotSave = "cannot save TIFF";

}  // namespace

// Expects rgba to hold size.height rows of size.width * 4 bytes without padding. At width 3 a row
// is 12 bytes and row 2 starts at byte 24.
Result<std::vector<std::uint8_t>> encode_tiff(Size size, std::span<const std::uint8_t> rgba) {
  MemoryFile memory;
  std::unique_ptr<TIFFOpenOptions, OptionsFree> options(TIFFOpenOptionsAlloc());
  if (!options) return std::unexpected(Error::image("out of memory"));
  TIFFOpenOptionsSetErrorHandlerExtR(options.get(), tiff::error_handler<MemoryFile>, &memory);
  TIFFOpenOptionsSetWarningHandlerExtR(options.get(), tiff::warning_handler, &memory);
  TIFF* tif =
      TIFFClientOpenExt("image", "w", &memory, tiff::read_proc<MemoryFile>, write_proc, tiff::seek_proc<MemoryFile>,
                        tiff::close_proc, tiff::size_proc<MemoryFile>, map_proc, tiff::unmap_proc, options.get());
  if (tif == nullptr) return std::unexpected(tiff_error(kCannotSave, memory));

  // Straight (unassociated) alpha, as our pixels are; LZW with the horizontal predictor is
  // read by every TIFF reader.
  const std::uint16_t extra[1] = {EXTRASAMPLE_UNASSALPHA};
  // The chain stops at the first tag refused. Order matters: the predictor tag exists only once
  // LZW is chosen, and the default strip size is worked out from the width, depth and samples
  // already set.
  bool ok = TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, size.width) && TIFFSetField(tif, TIFFTAG_IMAGELENGTH, size.height) &&
            TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8) && TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 4) &&
            TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB) &&
            TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG) &&
            TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, extra) &&
            TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_LZW) &&
            TIFFSetField(tif, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL) &&
            TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tif, 0));
  // The encoder changes the row it is given (the predictor works in place).
  const std::size_t row_bytes = std::size_t{size.width} * 4;
  std::vector<std::uint8_t> row(row_bytes);
  for (std::uint32_t y = 0; ok && y < size.height; ++y) {
    std::memcpy(row.data(), rgba.data() + y * row_bytes, row_bytes);
    ok = TIFFWriteScanline(tif, row.data(), y, 0) == 1;
  }
  // The flush stands first so that it runs even after a failed row, and its result still counts.
  ok = TIFFFlush(tif) == 1 && ok;
  // Closing returns no status, so the error text checked next is the only sign of a failure here.
  // It also has to come before memory.data is moved out, as the library may still write to it.
  TIFFClose(tif);
  if (!ok || !memory.error.empty()) return std::unexpected(tiff_error(kCannotSave, memory));
  return std::move(memory.data);
}

}  // namespace image_files::codecs
