/*
 * Builds image files as byte vectors, both ordinary ones and ones with chosen oddities. Some
 * builders run an encoder library, while others write headers and pixel data byte by byte from a
 * spec. A second group takes a finished file by value, changes a few bytes or inserts a chunk, and
 * returns the altered copy, so it needs input with the layout its builder produces. TIFFs pass
 * through a temporary directory on disk; the other formats stay in memory. The functions share no
 * state beyond small byte-order helpers.
 */
#include "image_fixtures.hpp"

#include <jpeglib.h>
#include <spng.h>
#include <stb_image_write.h>
#include <tiffio.h>
#include <turbojpeg.h>
#include <unistd.h>
#include <zlib.h>
#include <cstdio>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <utility>

namespace image_files::fixtures {

// mkdtemp replaces the six X characters in place with a unique suffix and creates the directory,
// so it needs a writable string, and path_ is taken from that string afterwards.
TempDir::TempDir() {
  std::string templ = (std::filesystem::temp_directory_path() / "tavrel-test-XXXXXX").string();
  if (!::mkdtemp(templ.data())) throw std::runtime_error("mkdtemp failed");
  path_ = templ;
}

TempDir::~TempDir() {
  // The error_code overload reports a failed removal in ec instead of throwing, since an exception
  // leaving a destructor would end the program.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

void write_bytes(const std::filesystem::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Stream buffer iterators take raw bytes, so whitespace is kept. A file that cannot be opened
// gives an empty result.
Bytes read_bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

namespace {

// The CRC-32 that PNG chunks use, computed bit by bit. Within this namespace it hides zlib's
// function of the same name. Empty input gives 0.
std::uint32_t crc32(const std::uint8_t* data, std::size_t n) {
  std::uint32_t crc = 0xffffffffu;
  for (std::size_t i = 0; i < n; ++i) {
    crc ^= data[i];
    // 0u - (crc & 1u) is all ones when the low bit is set and zero otherwise, so the polynomial is
    // applied only for a set bit, without a branch.
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

// Most significant byte first, as PNG stores its numbers: 258 becomes 0, 0, 1, 2.
void put_be32(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v >> 24);
  p[1] = static_cast<std::uint8_t>(v >> 16);
  p[2] = static_cast<std::uint8_t>(v >> 8);
  p[3] = static_cast<std::uint8_t>(v);
}

// Low byte first, keeping only the low 16 bits of v: 300 (0x012c) becomes 0x2c, 0x01.
void put_le16(Bytes& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}

// The image writer calls this repeatedly with successive pieces of one file, so it has to append.
// The context pointer is the Bytes being built.
void append_to_vector(void* context, void* data, int size) {
  auto* out = static_cast<Bytes*>(context);
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  out->insert(out->end(), bytes, bytes + size);
}

}  // namespace

// Samples are passed on in the layout the header declares, without conversion. At depth 16 an
// entry becomes two bytes; otherwise only its low byte is kept, so below depth 8 an entry stands
// for one byte of already packed pixels.
Bytes png_file(std::uint32_t width, std::uint32_t height, int color_type, int bit_depth,
               const std::vector<std::uint16_t>& samples, const Bytes& palette, const Bytes& alpha_of_entries) {
  spng_ctx* ctx = spng_ctx_new(SPNG_CTX_ENCODER);
  // Has to be set before encoding, because spng_get_png_buffer later collects the result from this
  // internal buffer.
  spng_set_option(ctx, SPNG_ENCODE_TO_BUFFER, 1);
  spng_ihdr ihdr{};
  ihdr.width = width;
  ihdr.height = height;
  ihdr.bit_depth = static_cast<std::uint8_t>(bit_depth);
  ihdr.color_type = static_cast<std::uint8_t>(color_type);
  spng_set_ihdr(ctx, &ihdr);
  if (!palette.empty()) {
    spng_plte plte{};
    // The palette is a run of red, green, blue triples, so 12 bytes make 4 entries. PNG allows at
    // most 256.
    plte.n_entries = static_cast<std::uint32_t>(palette.size() / 3);
    for (std::uint32_t i = 0; i < plte.n_entries; ++i) {
      plte.entries[i] = {palette[i * 3], palette[i * 3 + 1], palette[i * 3 + 2], 0};
    }
    spng_set_plte(ctx, &plte);
  }
  if (!alpha_of_entries.empty()) {
    spng_trns trns{};
    // One alpha byte per palette entry, starting from the first. Entries beyond those listed are
    // opaque, and at most 256 fit.
    trns.n_type3_entries = static_cast<std::uint32_t>(alpha_of_entries.size());
    std::memcpy(trns.type3_alpha, alpha_of_entries.data(), alpha_of_entries.size());
    spng_set_trns(ctx, &trns);
  }
  // The encoder takes 16-bit samples in host order.
  Bytes raw;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    if (bit_depth == 16) {
      raw.resize(raw.size() + 2);
      std::memcpy(&raw[raw.size() - 2], &samples[i], 2);
    } else {
      raw.push_back(static_cast<std::uint8_t>(samples[i]));
    }
  }
  // Finalizing also writes the end chunk, so the buffer fetched below is a complete file.
  if (spng_encode_image(ctx, raw.data(), raw.size(), SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE) != 0) {
    spng_ctx_free(ctx);
    throw std::runtime_error("png encode failed");
  }
  std::size_t length = 0;
  int rc = 0;
  auto* buffer = static_cast<std::uint8_t*>(spng_get_png_buffer(ctx, &length, &rc));
  Bytes out(buffer, buffer + length);
  // spng hands ownership of the buffer to the caller, so it is freed here once its bytes are
  // copied.
  std::free(buffer);
  spng_ctx_free(ctx);
  return out;
}

// Only the announced size changes; the image data stays as it was and no longer matches it. Width
// sits at 8 + 4 + 4 = 16, height at 20 and the checksum at 16 + 13 = 29.
Bytes png_with_header_size(Bytes png, std::uint32_t width, std::uint32_t height) {
  // Signature (8), then the header chunk: length (4), "IHDR" (4), 13 bytes of data, checksum.
  put_be32(&png[16], width);
  put_be32(&png[20], height);
  // The checksum covers the type and the data, 4 + 13 = 17 bytes from offset 12, but not the
  // length. Without this update a reader could reject the chunk for its checksum before looking at
  // the size.
  put_be32(&png[29], crc32(&png[12], 17));
  return png;
}

// The type must have at least four characters, of which the first four are used. The finished
// chunk takes data.size() + 12 bytes.
Bytes png_with_chunk(Bytes png, std::string_view type, const Bytes& data, bool good_checksum) {
  Bytes chunk(8);
  put_be32(chunk.data(), static_cast<std::uint32_t>(data.size()));
  std::memcpy(&chunk[4], type.data(), 4);
  chunk.insert(chunk.end(), data.begin(), data.end());
  chunk.resize(chunk.size() + 4);
  const std::uint32_t crc = crc32(&chunk[4], data.size() + 4);
  // Inverting the checksum changes all of its bits, so the bad variant can never match by chance.
  put_be32(&chunk[chunk.size() - 4], good_checksum ? crc : ~crc);
  // Before the first image data chunk: after the header and any palette.
  std::size_t at = 8;
  // Steps from chunk to chunk: 12 bytes for length, type and checksum, plus the data length. The
  // 13-byte header moves the offset from 8 to 33. In a complete file with no IDAT the walk ends at
  // the end of the file, and the chunk is appended there.
  while (at + 8 <= png.size() && std::memcmp(&png[at + 4], "IDAT", 4) != 0) {
    at += 12 +
          (std::size_t{png[at]} << 24 | std::size_t{png[at + 1]} << 16 | std::size_t{png[at + 2]} << 8 | png[at + 3]);
  }
  png.insert(png.begin() + static_cast<std::ptrdiff_t>(at), chunk.begin(), chunk.end());
  return png;
}

Bytes zlib_compressed(const Bytes& data) {
  // compressBound gives the worst-case size for the buffer. compress then overwrites length with
  // the size used, and the resize below trims to it.
  uLongf length = compressBound(static_cast<uLong>(data.size()));
  Bytes out(length);
  if (compress(out.data(), &length, data.data(), static_cast<uLong>(data.size())) != Z_OK) {
    throw std::runtime_error("compress failed");
  }
  out.resize(length);
  return out;
}

// Quality 100, no chroma subsampling and the accurate DCT keep the decoded pixels close to the
// input, though JPEG remains lossy. The pitch of 0 means rows without padding.
Bytes jpeg_file(std::uint32_t width, std::uint32_t height, int channels, const Bytes& pixels) {
  tjhandle handle = tjInitCompress();
  unsigned char* buffer = nullptr;
  unsigned long length = 0;
  const int format = channels == 1 ? TJPF_GRAY : TJPF_RGB;
  const int subsampling = channels == 1 ? TJSAMP_GRAY : TJSAMP_444;
  if (tjCompress2(handle, pixels.data(), static_cast<int>(width), 0, static_cast<int>(height), format, &buffer, &length,
                  subsampling, 100, TJFLAG_ACCURATEDCT) != 0) {
    tjDestroy(handle);
    throw std::runtime_error("jpeg encode failed");
  }
  Bytes out(buffer, buffer + length);
  // The buffer was null on entry, so the library allocated it, and its own tjFree must release it.
  tjFree(buffer);
  tjDestroy(handle);
  return out;
}

Bytes jpeg_file(const JpegSpec& spec) {
  jpeg_compress_struct info{};
  jpeg_error_mgr errors{};
  // The standard handler ends the process on a fatal error, so no error result is checked below.
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long length = 0;
  // With a null buffer the library allocates one with malloc and enlarges it as needed. The caller
  // owns it, which is why std::free appears below.
  jpeg_mem_dest(&info, &buffer, &length);
  info.image_width = spec.width;
  info.image_height = spec.height;
  info.input_components = spec.components;
  info.in_color_space = spec.components == 4 ? JCS_CMYK : JCS_RGB;
  // The defaults depend on in_color_space, so that is set first. jpeg_set_colorspace then resets
  // the component table and the marker flags, so the Adobe flag and the sampling factors must be
  // assigned after it or they would be lost.
  jpeg_set_defaults(&info);
  jpeg_set_colorspace(&info, static_cast<J_COLOR_SPACE>(spec.stored_space));
  jpeg_set_quality(&info, 100, TRUE);
  info.write_Adobe_marker = spec.adobe_marker ? TRUE : FALSE;
  // One horizontal and vertical factor pair per component, in order. An empty list keeps the
  // library's factors; the list must not be longer than the number of stored components.
  for (std::size_t c = 0; c < spec.sampling.size(); ++c) {
    info.comp_info[c].h_samp_factor = spec.sampling[c].first;
    info.comp_info[c].v_samp_factor = spec.sampling[c].second;
  }
  jpeg_start_compress(&info, TRUE);
  const std::size_t row_bytes = std::size_t{spec.width} * static_cast<std::size_t>(spec.components);
  // The library advances next_scanline as it accepts rows, so this loop needs no counter of its
  // own.
  while (info.next_scanline < info.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(&spec.pixels[info.next_scanline * row_bytes]);
    jpeg_write_scanlines(&info, &row, 1);
  }
  // Finishing flushes the last output and sets the final buffer and length, so the copy is made
  // after it. Destroying the compressor does not free the buffer.
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  Bytes out(buffer, buffer + length);
  std::free(buffer);
  return out;
}

Bytes jpeg_with_header_size(Bytes jpeg, std::uint16_t width, std::uint16_t height) {
  // Starts after the two-byte start marker and patches the first baseline (0xc0) or progressive
  // (0xc2) frame header found. The bound keeps offset i + 8, the last byte written, inside the
  // file.
  for (std::size_t i = 2; i + 9 < jpeg.size(); ++i) {
    if (jpeg[i] == 0xff && (jpeg[i + 1] == 0xc0 || jpeg[i + 1] == 0xc2)) {
      // Marker, length (2), precision (1), height (2), width (2).
      jpeg[i + 5] = static_cast<std::uint8_t>(height >> 8);
      // A height of 300 (0x012c) is stored as 1 and then 44, high byte first, and the width
      // likewise.
      jpeg[i + 6] = static_cast<std::uint8_t>(height);
      jpeg[i + 7] = static_cast<std::uint8_t>(width >> 8);
      jpeg[i + 8] = static_cast<std::uint8_t>(width);
      return jpeg;
    }
  }
  throw std::runtime_error("no frame header");
}

namespace {

// Writes a TIFF through libtiff into a temporary file and returns its bytes.
template <class Fill>
Bytes tiff_via_file(Fill fill) {
  // Lives until the function returns, so the directory is removed only after the bytes have been
  // read back, and also if an exception is thrown.
  TempDir dir;
  const auto path = dir / "fixture.tif";
  TIFF* tif = TIFFOpen(path.c_str(), "w");
  if (!tif) throw std::runtime_error("TIFFOpen failed");
  fill(tif);
  // Closing writes out the remaining data and the directory, so the file is complete only after
  // this line.
  TIFFClose(tif);
  return read_bytes(path);
}

}  // namespace

// spec.data holds interleaved samples row by row, starting at the top, one entry per sample
// whatever the bit depth.
Bytes tiff_file(const TiffSpec& spec) {
  return tiff_via_file([&](TIFF* tif) {
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, spec.width);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, spec.height);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, spec.samples);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, spec.bits);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, spec.photometric);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
    if (spec.unassociated_alpha) {
      const std::uint16_t kinds[1] = {EXTRASAMPLE_UNASSALPHA};
      TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, kinds);
    }
    if (!spec.colormap.empty()) {
      // The colormap is three planes, first the reds, then the greens, then the blues: 768 values
      // give n = 256. The library takes 2^bits values from each plane, so the bit depth has to be
      // set before this tag.
      const std::size_t n = spec.colormap.size() / 3;
      std::vector<std::uint16_t> map = spec.colormap;
      TIFFSetField(tif, TIFFTAG_COLORMAP, map.data(), map.data() + n, map.data() + 2 * n);
    }
    const std::size_t per_row = std::size_t{spec.width} * static_cast<std::size_t>(spec.samples);
    // Appends one sample at the depth chosen: two bytes in host order for 16 bits, which is what
    // the library expects, or otherwise the low byte alone.
    auto put = [&](Bytes& out, std::uint16_t v) {
      if (spec.bits == 16) {
        out.resize(out.size() + 2);
        std::memcpy(&out[out.size() - 2], &v, 2);
      } else {
        out.push_back(static_cast<std::uint8_t>(v));
      }
    };
    if (spec.tiled) {
      // TIFF requires tile sides to be multiples of 16, so this is the smallest allowed.
      constexpr std::uint32_t side = 16;
      TIFFSetField(tif, TIFFTAG_TILEWIDTH, side);
      TIFFSetField(tif, TIFFTAG_TILELENGTH, side);
      for (std::uint32_t ty = 0; ty < spec.height; ty += side) {
        for (std::uint32_t tx = 0; tx < spec.width; tx += side) {
          Bytes tile;
          for (std::uint32_t y = ty; y < ty + side; ++y) {
            for (std::uint32_t x = tx; x < tx + side; ++x) {
              for (int c = 0; c < spec.samples; ++c) {
                // Tiles are stored whole even at the image's edge, so positions outside it are
                // filled with 0. An image 20 pixels wide takes two tiles across, the second with 4
                // real columns and 12 of padding.
                const bool inside = x < spec.width && y < spec.height;
                put(tile, inside ? spec.data[y * per_row + x * static_cast<std::uint32_t>(spec.samples) +
                                             static_cast<std::size_t>(c)]
                                 : 0);
              }
            }
          }
          TIFFWriteTile(tif, tile.data(), tx, ty, 0, 0);
        }
      }
      return;
    }
    // One row per strip, so an image of 5 rows has 5 separately compressed strips.
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 1);
    for (std::uint32_t y = 0; y < spec.height; ++y) {
      Bytes row;
      for (std::size_t i = 0; i < per_row; ++i) put(row, spec.data[y * per_row + i]);
      TIFFWriteScanline(tif, row.data(), y, 0);
    }
  });
}

Bytes tiff_with_header_size(Bytes tiff, std::uint32_t width, std::uint32_t height) {
  // Little-endian files only: the directory's entries are tag (2), type (2), count (4), value (4).
  auto le = [&](std::size_t at, int n) {
    std::uint32_t v = 0;
    // Goes from the last byte to the first, so the low byte ends up lowest: 0x2c, 0x01 gives 300.
    for (int i = n - 1; i >= 0; --i) v = (v << 8) | tiff[at + static_cast<std::size_t>(i)];
    return v;
  };
  // Bytes 4 to 7 hold the offset of the first directory, which opens with a two-byte entry count
  // followed by entries of 12 bytes. Entry 2 thus starts at dir + 26. Later directories are not
  // touched.
  const std::size_t dir = le(4, 4);
  const std::uint32_t entries = le(dir, 2);
  for (std::uint32_t e = 0; e < entries; ++e) {
    const std::size_t at = dir + 2 + e * 12;
    const std::uint32_t tag = le(at, 2);
    if (tag != TIFFTAG_IMAGEWIDTH && tag != TIFFTAG_IMAGELENGTH) continue;
    const std::uint32_t v = tag == TIFFTAG_IMAGEWIDTH ? width : height;
    // A size stored as a 16-bit SHORT would use only two of the value bytes. Switching the type to
    // LONG makes all four count, so 70000 fits as 0x70, 0x11, 0x01, 0x00.
    tiff[at + 2] = 4;  // LONG
    tiff[at + 3] = 0;
    for (int i = 0; i < 4; ++i) tiff[at + 8 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
  }
  return tiff;
}

namespace {

// Calls `edit(offset)` for the directory entry of `tag` in a little-endian file.
template <class Edit>
Bytes tiff_with_entry_edited(Bytes tiff, std::uint16_t tag, Edit edit) {
  const std::size_t dir =
      std::size_t{tiff[4]} | std::size_t{tiff[5]} << 8 | std::size_t{tiff[6]} << 16 | std::size_t{tiff[7]} << 24;
  const std::size_t entries = std::size_t{tiff[dir]} | std::size_t{tiff[dir + 1]} << 8;
  for (std::size_t e = 0; e < entries; ++e) {
    const std::size_t at = dir + 2 + e * 12;
    // The tag is compared as a little-endian number. If no entry has it, the file comes back
    // unchanged.
    if ((tiff[at] | tiff[at + 1] << 8) == tag) edit(tiff, at);
  }
  return tiff;
}

}  // namespace

// Only the tag number changes; type, count and value stay, and the entries are not sorted again. A
// reader then finds `from` missing and the old value under `to`.
Bytes tiff_with_tag_renamed(Bytes tiff, std::uint16_t from, std::uint16_t to) {
  return tiff_with_entry_edited(std::move(tiff), from, [&](Bytes& b, std::size_t at) {
    b[at] = static_cast<std::uint8_t>(to);
    b[at + 1] = static_cast<std::uint8_t>(to >> 8);
  });
}

// Sets the first two of the four value bytes, which is the whole value of an entry with a single
// SHORT. Type and count are left alone, so the entry must already be of that kind.
Bytes tiff_with_short_value(Bytes tiff, std::uint16_t tag, std::uint16_t value) {
  return tiff_with_entry_edited(std::move(tiff), tag, [&](Bytes& b, std::size_t at) {
    b[at + 8] = static_cast<std::uint8_t>(value);
    b[at + 9] = static_cast<std::uint8_t>(value >> 8);
  });
}

Bytes bmp_file(std::uint32_t width, std::uint32_t height, int channels, const Bytes& pixels) {
  Bytes out;
  stbi_write_bmp_to_func(append_to_vector, &out, static_cast<int>(width), static_cast<int>(height), channels,
                         pixels.data());
  return out;
}

// Header, masks and palette are gathered in info first, because the file header in front of them
// needs their total size.
Bytes bmp_file(const BmpSpec& spec) {
  auto le32 = [](Bytes& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  };
  Bytes info;
  le32(info, spec.header_size);
  // The casts keep the bit pattern of a negative number. BMP reads a negative height as rows
  // stored from the top.
  le32(info, static_cast<std::uint32_t>(spec.width));
  le32(info, static_cast<std::uint32_t>(spec.height));
  put_le16(info, 1);
  put_le16(info, spec.bits);
  le32(info, spec.compression);
  le32(info, static_cast<std::uint32_t>(spec.data.size()));
  le32(info, 2835);
  le32(info, 2835);
  le32(info, static_cast<std::uint32_t>(spec.palette_rgb.size() / 3));
  le32(info, 0);
  // The fixed fields above take 40 bytes, so the masks begin at byte 40. They lie inside a longer
  // header or directly after a 40-byte one.
  for (std::uint32_t mask : spec.masks) le32(info, mask);
  // Fills a longer header with zeros. With three masks info holds 52 bytes, so a header_size of
  // 108 adds 56; with a header_size of 40 nothing is added.
  if (info.size() < spec.header_size) info.resize(spec.header_size, 0);
  // BMP stores a colour as blue, green, red and a zero byte. An incomplete triple at the end is
  // dropped.
  for (std::size_t i = 0; i + 2 < spec.palette_rgb.size(); i += 3) {
    info.insert(info.end(), {spec.palette_rgb[i + 2], spec.palette_rgb[i + 1], spec.palette_rgb[i], 0});
  }
  Bytes out = {'B', 'M'};
  le32(out, static_cast<std::uint32_t>(14 + info.size() + spec.data.size()));
  le32(out, 0);
  // The pixel data's offset from the start of the file. A 40-byte header with 2 colours and no
  // masks gives 14 + 40 + 8 = 62.
  le32(out, static_cast<std::uint32_t>(14 + info.size()));
  out.insert(out.end(), info.begin(), info.end());
  out.insert(out.end(), spec.data.begin(), spec.data.end());
  return out;
}

Bytes tga_rle_file(std::uint32_t width, std::uint32_t height, int channels, const Bytes& pixels) {
  Bytes out;
  stbi_write_tga_to_func(append_to_vector, &out, static_cast<int>(width), static_cast<int>(height), channels,
                         pixels.data());
  return out;
}

Bytes tga_raw_file(std::uint32_t width, std::uint32_t height, int channels, const Bytes& pixels, bool top_left) {
  const bool gray = channels == 1;
  const bool alpha = channels == 4;
  // The first 12 header bytes. The third is the image type, 3 for uncompressed gray or 2 for
  // uncompressed colour; the others are zero, meaning no identifier, no colormap and an origin at
  // 0.
  Bytes out = {0, 0, static_cast<std::uint8_t>(gray ? 3 : 2), 0, 0, 0, 0, 0, 0, 0, 0, 0};
  put_le16(out, width);
  put_le16(out, height);
  out.push_back(static_cast<std::uint8_t>(channels * 8));
  // Bit 0x20 says that the first stored row is the top one. The low bits give the number of alpha
  // bits, 8 or none.
  out.push_back(static_cast<std::uint8_t>((top_left ? 0x20 : 0x00) | (alpha ? 8 : 0)));
  for (std::uint32_t row = 0; row < height; ++row) {
    // Without the top-left flag the rows are stored from the bottom: for height 3, y runs 2, 1, 0.
    const std::uint32_t y = top_left ? row : height - 1 - row;
    for (std::uint32_t x = 0; x < width; ++x) {
      const std::uint8_t* p = &pixels[(std::size_t{y} * width + x) * static_cast<std::size_t>(channels)];
      if (gray) {
        out.push_back(p[0]);
      } else {
        // Colour is stored as blue, green, red, with alpha last when there is one.
        out.insert(out.end(), {p[2], p[1], p[0]});
        if (alpha) out.push_back(p[3]);
      }
    }
  }
  return out;
}

// Header fields are written as given, with no check that they agree with each other or with the
// data. A colormap has no parameter of its own, so its entries must come at the front of
// spec.data.
Bytes tga_file(const TgaSpec& spec) {
  Bytes out = {0, spec.colormap_type, spec.image_type};
  put_le16(out, spec.colormap_first);
  put_le16(out, spec.colormap_length);
  out.push_back(spec.colormap_depth);
  put_le16(out, 0);
  put_le16(out, 0);
  put_le16(out, spec.width);
  put_le16(out, spec.height);
  out.push_back(spec.depth);
  out.push_back(spec.descriptor);
  out.insert(out.end(), spec.data.begin(), spec.data.end());
  return out;
}

Bytes gif_file(const GifSpec& spec) {
  // A negative frame size means the same size as the whole image.
  const auto frame_width = static_cast<std::uint16_t>(spec.frame_width >= 0 ? spec.frame_width : spec.width);
  const auto frame_height = static_cast<std::uint16_t>(spec.frame_height >= 0 ? spec.frame_height : spec.height);
  Bytes out = {'G', 'I', 'F', '8', '9', 'a'};
  put_le16(out, spec.width);
  put_le16(out, spec.height);
  // In 0xf1 the top bit announces a global colour table, and the low three bits hold 1, for 2^(1 +
  // 1) = 4 colours.
  out.insert(out.end(), {0xf1, spec.background, 0});  // global table of 4 colours
  Bytes table = spec.palette_rgb;
  // The table must be exactly 4 * 3 = 12 bytes to match that flag, so a short palette is filled
  // with black and a long one is cut.
  table.resize(12, 0);
  out.insert(out.end(), table.begin(), table.end());
  // Index 0 can be transparent, so a negative value stands for none. In the block, 4 is its length
  // and the 1 after it switches transparency on.
  if (spec.transparent >= 0) {
    out.insert(out.end(), {0x21, 0xf9, 4, 1, 0, 0, static_cast<std::uint8_t>(spec.transparent), 0});
  }
  out.push_back(',');
  put_le16(out, spec.left);
  put_le16(out, spec.top);
  put_le16(out, frame_width);
  put_le16(out, frame_height);
  out.push_back(spec.interlaced ? 0x40 : 0);
  // Rows in the order stored: interlaced frames hold every 8th row from 0, every 8th from
  // 4, every 4th from 2, every 2nd from 1.
  Bytes stored;
  // Copies one row of the frame, so spec.indices must hold frame_width * frame_height entries,
  // counted by the frame's size and not the image's.
  const auto row = [&](std::uint32_t y) {
    const auto at = spec.indices.begin() + static_cast<std::ptrdiff_t>(y * frame_width);
    stored.insert(stored.end(), at, at + frame_width);
  };
  if (spec.interlaced) {
    // For a frame 10 rows high the order is 0, 8, then 4, then 2, 6, then 1, 3, 5, 7, 9. A pass
    // that starts beyond the last row adds nothing.
    for (const auto& [start, step] : {std::pair{0u, 8u}, {4u, 8u}, {2u, 4u}, {1u, 2u}}) {
      for (std::uint32_t y = start; y < frame_height; y += step) row(y);
    }
  } else {
    for (std::uint32_t y = 0; y < frame_height; ++y) row(y);
  }
  // LZW with 2-bit literals: a clear code between literals keeps every code 3 bits wide.
  constexpr std::uint32_t clear = 4, end = 5;
  Bytes data;
  std::uint32_t bits = 0, count = 0;
  // Packs 3-bit codes starting from the low bits. The codes 4, 1, 4 give 4 + 8 + 256 = 268 in 9
  // bits, so byte 0x0c goes out and one bit, a 1, waits for the next code.
  auto emit = [&](std::uint32_t code) {
    bits |= code << count;
    count += 3;
    while (count >= 8) {
      data.push_back(static_cast<std::uint8_t>(bits));
      bits >>= 8;
      count -= 8;
    }
  };
  for (std::size_t i = 0; i < stored.size(); ++i) {
    // Only the clear code before the first literal is optional. Those between literals are needed,
    // because otherwise the decoder's table would grow and it would expect wider codes.
    if (i > 0 || spec.leading_clear_code) emit(clear);
    emit(stored[i]);
  }
  emit(end);
  // The last bits go out in a byte of their own, with zeros above them.
  if (count > 0) data.push_back(static_cast<std::uint8_t>(bits));
  out.push_back(2);  // minimum code size
  // GIF data comes in blocks of at most 255 bytes, each preceded by its length: 600 bytes become
  // 255, 255 and 90. The zero byte after the loop ends the sequence.
  for (std::size_t i = 0; i < data.size(); i += 255) {
    const std::size_t n = std::min<std::size_t>(255, data.size() - i);
    out.push_back(static_cast<std::uint8_t>(n));
    out.insert(out.end(), data.begin() + static_cast<std::ptrdiff_t>(i),
               data.begin() + static_cast<std::ptrdiff_t>(i + n));
  }
  out.push_back(0);
  out.push_back(';');
  return out;
}

// Covers the plain case. The fields not set here keep the defaults of GifSpec.
Bytes gif_file(std::uint16_t width, std::uint16_t height, const Bytes& palette_rgb, const Bytes& indices) {
  GifSpec spec;
  spec.width = width;
  spec.height = height;
  spec.palette_rgb = palette_rgb;
  spec.indices = indices;
  return gif_file(spec);
}

}  // namespace image_files::fixtures
