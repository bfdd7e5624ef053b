#include <spng.h>
#include <tbb/parallel_for.h>
#include <tbb/task_arena.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <fmt/format.h>

#include "format_codecs.hpp"
#include "plain_png_decoder.hpp"
#include "png_chunks.hpp"

namespace image_files::codecs {

namespace {

struct CtxDeleter {
  void operator()(spng_ctx* ctx) const { spng_ctx_free(ctx); }
};
using Ctx = std::unique_ptr<spng_ctx, CtxDeleter>;

Error spng_error(const char* what, int code) { return Error::image(fmt::format("{}: {}", what, spng_strerror(code))); }

// The channels a PNG holds once its palette and transparency chunk are applied.
std::uint8_t channels_of(const spng_ihdr& ihdr, bool has_trns) {
  switch (ihdr.color_type) {
    case SPNG_COLOR_TYPE_GRAYSCALE:
      return has_trns ? 2 : 1;
    case SPNG_COLOR_TYPE_GRAYSCALE_ALPHA:
      return 2;
    case SPNG_COLOR_TYPE_TRUECOLOR:
      return has_trns ? 4 : 3;
    case SPNG_COLOR_TYPE_INDEXED:
      return has_trns ? 4 : 3;
    default:
      return 4;
  }
}

// Hands the library only the chunks decoding reads (png_chunks.hpp). Text, profiles and
// the like are never used, and the library would inflate and keep them (a few kilobytes of
// compressed text can claim megabytes); this way what it keeps is bounded by the pixels and
// a palette. Critical chunks all pass, so unknown ones are still errors.
struct ChunkFilter {
  Bytes file;
  std::size_t position = 0;
  std::size_t chunk_left = 0;  // bytes of the chunk being passed on, header to checksum

  // Moves past dropped chunks to the next byte to pass on.
  void next_chunk() {
    while (chunk_left == 0 && position + 8 <= file.size()) {
      const std::uint8_t* p = file.data() + position;
      const std::uint64_t length =
          std::uint64_t{p[0]} << 24 | std::uint64_t{p[1]} << 16 | std::uint64_t{p[2]} << 8 | p[3];
      const std::uint64_t whole = length + 12;
      if (chunk_is_read(p + 4)) {
        chunk_left = static_cast<std::size_t>(std::min<std::uint64_t>(whole, file.size() - position));
      } else {
        position = static_cast<std::size_t>(std::min<std::uint64_t>(position + whole, file.size()));
      }
    }
    // A partial chunk header at the end is passed on for the library to call truncated.
    if (chunk_left == 0) chunk_left = file.size() - position;
  }

  static int read(spng_ctx*, void* user, void* destination, std::size_t length) {
    auto* f = static_cast<ChunkFilter*>(user);
    auto* out = static_cast<std::uint8_t*>(destination);
    while (length > 0) {
      if (f->position < 8) {
        f->chunk_left = 8 - f->position;  // the signature
      } else if (f->chunk_left == 0) {
        f->next_chunk();
      }
      if (f->chunk_left == 0) return SPNG_IO_EOF;
      const std::size_t n = std::min(length, f->chunk_left);
      std::memcpy(out, f->file.data() + f->position, n);
      f->position += n;
      f->chunk_left -= n;
      out += n;
      length -= n;
    }
    return 0;
  }
};

// The library widens and narrows 16-bit samples by their high byte; we round instead.
std::vector<std::uint8_t> rounded_from_16_bit(const std::vector<std::uint8_t>& rgba16) {
  std::vector<std::uint8_t> rgba(rgba16.size() / 2);
  for (std::size_t i = 0; i < rgba.size(); ++i) {
    std::uint16_t v = 0;
    std::memcpy(&v, &rgba16[i * 2], 2);
    rgba[i] = to_8_bit(v);
  }
  return rgba;
}


// The filter of each row is the one whose output has the smallest sum of magnitudes (the
// usual heuristic); with the fastest zlib level this writes smaller files than the usual
// level without filters, several times faster.
std::uint8_t paeth(std::uint8_t a, std::uint8_t b, std::uint8_t c) {
  const int p = a + b - c;
  const int pa = std::abs(p - a);
  const int pb = std::abs(p - b);
  const int pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) return a;
  return pb <= pc ? b : c;
}

// Writes the filter byte and the filtered row; `above` is all zeros on the first row.
void filter_row(int filter, const std::uint8_t* row, const std::uint8_t* above, std::size_t stride,
                std::uint8_t* out) {
  out[0] = static_cast<std::uint8_t>(filter);
  std::uint8_t* o = out + 1;
  constexpr std::size_t bpp = 4;
  switch (filter) {
    case 0:
      std::memcpy(o, row, stride);
      break;
    case 1:
      for (std::size_t i = 0; i < bpp; ++i) o[i] = row[i];
      for (std::size_t i = bpp; i < stride; ++i) o[i] = static_cast<std::uint8_t>(row[i] - row[i - bpp]);
      break;
    case 2:
      for (std::size_t i = 0; i < stride; ++i) o[i] = static_cast<std::uint8_t>(row[i] - above[i]);
      break;
    case 3:
      for (std::size_t i = 0; i < bpp; ++i) o[i] = static_cast<std::uint8_t>(row[i] - (above[i] >> 1));
      for (std::size_t i = bpp; i < stride; ++i) {
        o[i] = static_cast<std::uint8_t>(row[i] - ((row[i - bpp] + above[i]) >> 1));
      }
      break;
    default:
      for (std::size_t i = 0; i < bpp; ++i) o[i] = static_cast<std::uint8_t>(row[i] - above[i]);
      for (std::size_t i = bpp; i < stride; ++i) {
        o[i] = static_cast<std::uint8_t>(row[i] - paeth(row[i - bpp], above[i], above[i - bpp]));
      }
      break;
  }
}

std::size_t magnitude(const std::uint8_t* filtered, std::size_t stride) {
  std::size_t sum = 0;
  for (std::size_t i = 1; i <= stride; ++i) {
    const int v = filtered[i];
    sum += static_cast<std::size_t>(v < 128 ? v : 256 - v);
  }
  return sum;
}

// Rows [first, last) filtered, each row 1 + stride bytes.
std::vector<std::uint8_t> filter_rows(const std::uint8_t* rgba, std::size_t stride, std::size_t first,
                                      std::size_t last) {
  std::vector<std::uint8_t> out((last - first) * (stride + 1));
  std::vector<std::uint8_t> zeros(first == 0 ? stride : 0);
  std::vector<std::uint8_t> trial(stride + 1);
  for (std::size_t y = first; y < last; ++y) {
    const std::uint8_t* row = rgba + y * stride;
    const std::uint8_t* above = y == 0 ? zeros.data() : row - stride;
    std::uint8_t* o = out.data() + (y - first) * (stride + 1);
    filter_row(0, row, above, stride, o);
    std::size_t best = magnitude(o, stride);
    for (int filter = 1; filter < 5; ++filter) {
      filter_row(filter, row, above, stride, trial.data());
      const std::size_t m = magnitude(trial.data(), stride);
      if (m < best) {
        best = m;
        std::memcpy(o, trial.data(), stride + 1);
      }
    }
  }
  return out;
}

struct Band {
  std::vector<std::uint8_t> deflated;
  uLong adler = 0;
  std::size_t filtered_length = 0;
};

// Deflates one band of rows as a piece of a raw deflate stream: every band but the last
// ends on a byte boundary without the final-block bit, so the pieces join into one stream.
// The band's dictionary is the end of the band before it, as if one deflate ran over all.
bool deflate_band(const std::uint8_t* rgba, std::size_t stride, std::size_t first, std::size_t last, bool final_band,
                  Band& band) {
  const std::vector<std::uint8_t> filtered = filter_rows(rgba, stride, first, last);
  band.filtered_length = filtered.size();
  band.adler = adler32(adler32(0, nullptr, 0), filtered.data(), static_cast<uInt>(filtered.size()));

  z_stream z{};
  if (deflateInit2(&z, 1, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) return false;
  std::unique_ptr<z_stream, int (*)(z_stream*)> end(&z, deflateEnd);
  constexpr std::size_t window = 32768;
  if (first > 0) {
    const std::size_t dictionary_rows = std::min(first, (window + stride) / (stride + 1));
    const std::vector<std::uint8_t> before = filter_rows(rgba, stride, first - dictionary_rows, first);
    const std::size_t n = std::min(before.size(), window);
    if (deflateSetDictionary(&z, before.data() + before.size() - n, static_cast<uInt>(n)) != Z_OK) return false;
  }
  band.deflated.resize(deflateBound(&z, static_cast<uLong>(filtered.size())) + 16);
  z.next_in = const_cast<Bytef*>(filtered.data());
  z.avail_in = static_cast<uInt>(filtered.size());
  z.next_out = band.deflated.data();
  z.avail_out = static_cast<uInt>(band.deflated.size());
  const int rc = deflate(&z, final_band ? Z_FINISH : Z_SYNC_FLUSH);
  if (rc != (final_band ? Z_STREAM_END : Z_OK) || z.avail_in != 0) return false;
  band.deflated.resize(band.deflated.size() - z.avail_out);
  // The bound is about the filtered size: all bands at their bound would hold a second
  // picture's worth of memory until the file is joined.
  band.deflated.shrink_to_fit();
  return true;
}

void put_u32(std::uint8_t* out, std::uint32_t v) {
  out[0] = static_cast<std::uint8_t>(v >> 24);
  out[1] = static_cast<std::uint8_t>(v >> 16);
  out[2] = static_cast<std::uint8_t>(v >> 8);
  out[3] = static_cast<std::uint8_t>(v);
}

// Appends a chunk whose data is the pieces one after the other.
void append_chunk(std::vector<std::uint8_t>& png, const char* type, std::span<const std::uint8_t> a,
                  std::span<const std::uint8_t> b, std::span<const std::uint8_t> c = {}) {
  std::uint8_t header[8] = {};
  put_u32(header, static_cast<std::uint32_t>(a.size() + b.size() + c.size()));
  std::memcpy(header + 4, type, 4);
  png.insert(png.end(), header, header + 8);
  uLong crc = crc32(crc32(0, nullptr, 0), header + 4, 4);
  for (const auto piece : {a, b, c}) {
    if (piece.empty()) continue;  // a null buffer would restart the checksum
    png.insert(png.end(), piece.begin(), piece.end());
    crc = crc32(crc, piece.data(), static_cast<uInt>(piece.size()));
  }
  std::uint8_t checksum[4] = {};
  put_u32(checksum, static_cast<std::uint32_t>(crc));
  png.insert(png.end(), checksum, checksum + 4);
}

}  // namespace

Result<DecodedImage> decode_png(Bytes file) {
  constexpr std::uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (file.size() < 8 || !std::equal(signature, signature + 8, file.begin())) {
    return std::unexpected(Error::image("not a PNG file"));
  }
  if (auto plain = decode_plain_png(file)) return std::move(*plain);
  if (auto plain = decode_plain_png_16(file)) return std::move(*plain);
  return decode_general_png(file);
}

Result<DecodedImage> decode_general_png(Bytes file) {
  Ctx ctx(spng_ctx_new(0));
  if (!ctx) return std::unexpected(Error::image("out of memory"));
  // No chunk is longer than its file, and what is kept of the chunks is a palette at most
  // (the library wants the second limit no lower than the first).
  const std::size_t chunk_limit = std::min<std::size_t>(file.size(), 0x7fffffff);
  if (int rc = spng_set_chunk_limits(ctx.get(), chunk_limit, std::max<std::size_t>(chunk_limit, 1 << 20)); rc != 0) {
    return std::unexpected(spng_error("bad PNG file", rc));
  }
  ChunkFilter filter{file, 0, 0};
  if (int rc = spng_set_png_stream(ctx.get(), &ChunkFilter::read, &filter); rc != 0) {
    return std::unexpected(spng_error("not a PNG file", rc));
  }
  spng_ihdr ihdr{};
  if (int rc = spng_get_ihdr(ctx.get(), &ihdr); rc != 0) return std::unexpected(spng_error("bad PNG header", rc));
  if (auto ok = check_decoded_size(ihdr.width, ihdr.height, file.size()); !ok) return std::unexpected(ok.error());

  spng_trns trns{};
  const int trns_rc = spng_get_trns(ctx.get(), &trns);
  if (trns_rc != 0 && trns_rc != SPNG_ECHUNKAVAIL) return std::unexpected(spng_error("bad PNG file", trns_rc));
  const std::uint8_t channels = channels_of(ihdr, trns_rc == 0);

  // 8-bit colour or gray without transparency is decoded straight into its own channels.
  const bool own_channels =
      ihdr.bit_depth == 8 && trns_rc != 0 &&
      (ihdr.color_type == SPNG_COLOR_TYPE_TRUECOLOR || ihdr.color_type == SPNG_COLOR_TYPE_GRAYSCALE);
  if (own_channels) {
    const int own_format = channels == 3 ? SPNG_FMT_RGB8 : SPNG_FMT_G8;
    std::size_t size = 0;
    if (int rc = spng_decoded_image_size(ctx.get(), own_format, &size); rc != 0) {
      return std::unexpected(spng_error("bad PNG file", rc));
    }
    DecodedImage image{Size{ihdr.width, ihdr.height}, channels, std::vector<std::uint8_t>(size)};
    if (int rc = spng_decode_image(ctx.get(), image.pixels.data(), size, own_format, 0); rc != 0) {
      return std::unexpected(spng_error("corrupt PNG file", rc));
    }
    return image;
  }

  // Decoding to RGBA lets the library unpack low bit depths and apply palettes and the
  // transparency chunk; we then keep the file's own channels.
  const bool wide = ihdr.bit_depth == 16;
  const int format = wide ? SPNG_FMT_RGBA16 : SPNG_FMT_RGBA8;
  std::size_t decoded_size = 0;
  if (int rc = spng_decoded_image_size(ctx.get(), format, &decoded_size); rc != 0) {
    return std::unexpected(spng_error("bad PNG file", rc));
  }
  std::vector<std::uint8_t> rgba(decoded_size);
  if (int rc = spng_decode_image(ctx.get(), rgba.data(), rgba.size(), format, SPNG_DECODE_TRNS); rc != 0) {
    return std::unexpected(spng_error("corrupt PNG file", rc));
  }
  if (wide) rgba = rounded_from_16_bit(rgba);

  DecodedImage image{Size{ihdr.width, ihdr.height}, channels, {}};
  if (channels == 4) {
    image.pixels = std::move(rgba);
    return image;
  }
  const std::size_t pixels = rgba.size() / 4;
  image.pixels.resize(pixels * channels);
  std::uint8_t* out = image.pixels.data();
  for (std::size_t i = 0; i < pixels; ++i) {
    const std::uint8_t* px = &rgba[i * 4];
    switch (channels) {
      case 1:
        *out++ = px[0];
        break;
      case 2:
        *out++ = px[0];
        *out++ = px[3];
        break;
      default:
        *out++ = px[0];
        *out++ = px[1];
        *out++ = px[2];
        break;
    }
  }
  return image;
}

Result<void> encode_png(Size size, std::span<const std::uint8_t> rgba, const ByteSink& sink) {
  const std::size_t stride = std::size_t{size.width} * 4;
  const std::size_t rows = size.height;
  // Bands of about half a megabyte: enough of them to keep every core busy on a large
  // picture, small enough that the ones in flight hold little, large enough that the join
  // costs nothing measurable in size.
  const std::size_t band_rows = std::max<std::size_t>(1, (std::size_t{1} << 19) / (stride + 1));
  const std::size_t bands = (rows + band_rows - 1) / band_rows;

  std::vector<std::uint8_t> png;
  constexpr std::uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  png.insert(png.end(), signature, signature + 8);
  std::uint8_t ihdr[13] = {};
  put_u32(ihdr, size.width);
  put_u32(ihdr + 4, size.height);
  ihdr[8] = 8;  // bits per sample
  ihdr[9] = 6;  // RGBA
  append_chunk(png, "IHDR", {ihdr}, {});

  // Bands are deflated a group at a time and each group goes to the sink before the next
  // starts: every core stays busy, and only a group's compressed bytes are ever held.
  const std::size_t group = static_cast<std::size_t>(tbb::this_task_arena::max_concurrency());
  // One zlib stream over all bands: its header before the first, the checksum of the whole
  // filtered image after the last.
  constexpr std::uint8_t zlib_header[2] = {0x78, 0x01};
  uLong adler = adler32(0, nullptr, 0);
  for (std::size_t start = 0; start < bands; start += group) {
    const std::size_t end = std::min(bands, start + group);
    std::vector<Band> encoded(end - start);
    std::atomic<bool> failed = false;
    const auto encode_band = [&](std::size_t b) {
      const std::size_t first = b * band_rows;
      const std::size_t last = std::min(rows, first + band_rows);
      if (!deflate_band(rgba.data(), stride, first, last, b + 1 == bands, encoded[b - start])) failed = true;
    };
#if defined(__SANITIZE_THREAD__)
    // ThreadSanitizer cannot see oneTBB's own synchronisation: the bands go one by one.
    for (std::size_t b = start; b < end; ++b) encode_band(b);
#else
    tbb::parallel_for(start, end, encode_band);
#endif
    if (failed) return std::unexpected(Error::image("cannot save PNG: out of memory"));

    for (std::size_t b = start; b < end; ++b) {
      Band& band = encoded[b - start];
      adler = adler32_combine(adler, band.adler, static_cast<z_off_t>(band.filtered_length));
      std::uint8_t trailer[4] = {};
      put_u32(trailer, static_cast<std::uint32_t>(adler));
      const auto head = b == 0 ? std::span<const std::uint8_t>(zlib_header) : std::span<const std::uint8_t>{};
      const auto tail = b + 1 == bands ? std::span<const std::uint8_t>(trailer) : std::span<const std::uint8_t>{};
      append_chunk(png, "IDAT", head, band.deflated, tail);
      std::vector<std::uint8_t>().swap(band.deflated);
      if (auto written = sink(png); !written) return written;
      png.clear();
    }
  }
  append_chunk(png, "IEND", {}, {});
  return sink(png);
}

}  // namespace image_files::codecs
