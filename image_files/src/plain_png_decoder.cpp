/*
 * Decodes a PNG in one buffer: a single walk over the chunks validates them and collects the
 * compressed pieces, which are then inflated, unfiltered in place and packed together. Any
 * surprise on the way returns nothing instead of an error. The signature is not checked here, so
 * the caller must have done that, which also guarantees the 8 bytes the walk skips.
 */
#include "plain_png_decoder.hpp"

#include <libdeflate.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace image_files::codecs {

namespace {

// Reads big-endian: 00 00 01 00 is 256. Each byte is widened before its shift, as shifting a
// promoted int by 24 could reach the sign bit.
std::uint32_t u32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | std::uint32_t{p[3]};
}

// Picks whichever of left (a), above (b) and corner (c) is nearest to a + b - c, ties going in
// that order. For 10, 20 and 12 the estimate is 18, so 20 is chosen.
std::uint8_t paeth(int a, int b, int c) {
  const int p = a + b - c;
  const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) return static_cast<std::uint8_t>(a);
  return static_cast<std::uint8_t>(pb <= pc ? b : c);
}

// Undoes one row's filter in place: `row` holds `stride` bytes, `above` the row before (its
// reconstructed bytes, or zeros for the first row); `bpp` bytes make a pixel.
bool unfilter(std::uint8_t filter, std::uint8_t* row, const std::uint8_t* above, std::size_t stride, std::size_t bpp) {
  switch (filter) {
    case 0:
      return true;
    case 1:
      // The first pixel has no left neighbour and stays as it is. The loop must run forwards,
      // since it adds bytes already rebuilt; sums wrap at 256, so 200 + 100 gives 44.
      for (std::size_t i = bpp; i < stride; ++i) row[i] = static_cast<std::uint8_t>(row[i] + row[i - bpp]);
      return true;
    case 2:
      for (std::size_t i = 0; i < stride; ++i) row[i] = static_cast<std::uint8_t>(row[i] + above[i]);
      return true;
    case 3:
      for (std::size_t i = 0; i < stride; ++i) {
        const int left = i >= bpp ? row[i - bpp] : 0;
        // The average is taken in int, so the sum does not wrap before halving: 200 and 101 give
        // 150.
        row[i] = static_cast<std::uint8_t>(row[i] + (left + above[i]) / 2);
      }
      return true;
    case 4:
      for (std::size_t i = 0; i < stride; ++i) {
        const int left = i >= bpp ? row[i - bpp] : 0;
        const int corner = i >= bpp ? above[i - bpp] : 0;
        row[i] = static_cast<std::uint8_t>(row[i] + paeth(left, above[i], corner));
      }
      return true;
    default:
      return false;
  }
}

}  // namespace

std::optional<DecodedImage> decode_plain_png(Bytes file) {
  // Chunks after the signature: length, type, data, checksum of type and data.
  std::size_t at = 8;
  // Views into `file`, not copies.
  std::vector<Bytes> idats;
  std::uint32_t width = 0, height = 0;
  std::uint8_t channels = 0;
  bool ended = false;
  bool physical_size = false;
  for (bool first = true; !ended; first = false) {
    // A chunk takes at least 12 bytes: length, type and checksum of 4 each. The next test
    // subtracts instead of adding, so a huge length cannot overflow it, and `at` never passes the
    // end.
    if (file.size() - at < 12) return std::nullopt;
    const std::uint32_t length = u32(&file[at]);
    if (length > file.size() - at - 12) return std::nullopt;
    const Bytes type = file.subspan(at + 4, 4);
    const Bytes data = file.subspan(at + 8, length);
    if (libdeflate_crc32(0, type.data(), 4 + std::size_t{length}) != u32(&file[at + 8 + length])) return std::nullopt;
    at += 12 + std::size_t{length};
    const auto is = [&](const char* name) { return std::memcmp(type.data(), name, 4) == 0; };
    if (first) {
      // 8-bit samples, deflate, the standard filters, no interlacing.
      if (!is("IHDR") || length != 13 || data[8] != 8 || data[10] != 0 || data[11] != 0 || data[12] != 0) {
        return std::nullopt;
      }
      width = u32(&data[0]);
      height = u32(&data[4]);
      // Gray, RGB and RGBA by their PNG colour types; 0 marks the others, such as palettes, for
      // refusal.
      channels = data[9] == 0 ? 1 : data[9] == 2 ? 3 : data[9] == 6 ? 4 : 0;
      if (channels == 0 || width == 0 || height == 0 || width > 0x7fffffff || height > 0x7fffffff) return std::nullopt;
      if (!check_decoded_size(width, height, file.size())) return std::nullopt;
    } else if (is("IDAT")) {
      // One run of them.
      if (!idats.empty() && idats.back().data() + idats.back().size() + 12 != data.data()) return std::nullopt;
      // Neighbouring chunks have 12 bytes between their data, 4 of checksum and 8 of the next
      // header; a larger gap means another chunk intervened.
      idats.push_back(data);
    } else if (is("pHYs") && idats.empty() && !physical_size) {
      // The pixel's physical size, which decoding ignores, when it is one the general
      // decoder takes too.
      physical_size = length == 9 && u32(&data[0]) <= 0x7fffffff && u32(&data[4]) <= 0x7fffffff && data[8] <= 1;
      if (!physical_size) return std::nullopt;
    } else if (is("IEND")) {
      ended = length == 0 && at == file.size();
      if (!ended) return std::nullopt;
    } else {
      return std::nullopt;
    }
  }
  if (idats.empty()) return std::nullopt;

  std::vector<std::uint8_t> joined;
  Bytes deflated = idats.front();
  // The inflater needs contiguous input, so only a split stream is copied.
  if (idats.size() > 1) {
    for (const Bytes idat : idats) joined.insert(joined.end(), idat.begin(), idat.end());
    deflated = joined;
  }
  const std::size_t stride = std::size_t{width} * channels;
  // Each row carries one filter byte: 100x50 RGB pixels need 50 * 301 = 15050 bytes.
  std::vector<std::uint8_t> filtered(std::size_t{height} * (stride + 1));
  const std::unique_ptr<libdeflate_decompressor, void (*)(libdeflate_decompressor*)> inflater(
      libdeflate_alloc_decompressor(), libdeflate_free_decompressor);
  if (!inflater) return std::nullopt;
  // Exactly the filtered rows, checksum included.
  if (libdeflate_zlib_decompress(inflater.get(), deflated.data(), deflated.size(), filtered.data(), filtered.size(),
                                 nullptr) != LIBDEFLATE_SUCCESS) {
    return std::nullopt;
  }
  // Swapping releases the memory, where clear would keep it; `deflated` may point into it and must
  // not be used from here on.
  std::vector<std::uint8_t>().swap(joined);

  // Rows are rebuilt where they were inflated, then moved over the filter bytes: no
  // second picture's worth of memory.
  const std::vector<std::uint8_t> zeros(stride);
  // Rows go top to bottom, because each one reads the rebuilt row above it.
  for (std::size_t y = 0; y < height; ++y) {
    std::uint8_t* row = &filtered[y * (stride + 1) + 1];
    const std::uint8_t* above = y == 0 ? zeros.data() : row - (stride + 1);
    if (!unfilter(row[-1], row, above, stride, channels)) return std::nullopt;
  }
  // This needs its own pass, as unfiltering looks for the row above at its inflated position. Row
  // y moves y + 1 bytes towards the front, so ascending order never overwrites an unmoved row;
  // source and destination can overlap, hence memmove.
  for (std::size_t y = 0; y < height; ++y) std::memmove(&filtered[y * stride], &filtered[y * (stride + 1) + 1], stride);
  filtered.resize(std::size_t{height} * stride);
  DecodedImage image{Size{width, height}, channels, std::move(filtered)};
  return image;
}

}  // namespace image_files::codecs
