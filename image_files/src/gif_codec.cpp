#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include <fmt/format.h>

#include "format_codecs.hpp"

namespace image_files::codecs {

namespace {

struct Reader {
  Bytes file;
  std::size_t position = 0;

  static int read(GifFileType* gif, GifByteType* out, int length) {
    auto* r = static_cast<Reader*>(gif->UserData);
    const std::size_t n =
        std::min<std::size_t>(static_cast<std::size_t>(std::max(length, 0)), r->file.size() - r->position);
    std::memcpy(out, r->file.data() + r->position, n);
    r->position += n;
    return static_cast<int>(n);
  }
};

struct Closer {
  void operator()(GifFileType* gif) const {
    int error = 0;
    DGifCloseFile(gif, &error);
  }
};
using Gif = std::unique_ptr<GifFileType, Closer>;

Error gif_error(const char* what, int code) {
  const char* text = GifErrorString(code);
  return Error::image(fmt::format("{}: {}", what, text != nullptr ? text : "unknown error"));
}

// The transparent colour a graphic control extension names, if any.
Result<int> read_extension(GifFileType* gif, int transparent) {
  int code = 0;
  GifByteType* block = nullptr;
  if (DGifGetExtension(gif, &code, &block) == GIF_ERROR)
    return std::unexpected(gif_error("corrupt GIF file", gif->Error));
  if (code == GRAPHICS_EXT_FUNC_CODE && block != nullptr) {
    GraphicsControlBlock control{};
    if (DGifExtensionToGCB(block[0], block + 1, &control) == GIF_OK) transparent = control.TransparentColor;
  }
  while (block != nullptr) {
    if (DGifGetExtensionNext(gif, &block) == GIF_ERROR)
      return std::unexpected(gif_error("corrupt GIF file", gif->Error));
  }
  return transparent;
}

// The first frame on the canvas (the logical screen), clipped to it; what it leaves
// uncovered is transparent, as browsers and the GIF test suite show it. A canvas without
// pixels, as some writers leave it, takes the frame's size.
Result<DecodedImage> read_frame(GifFileType* gif, int transparent, std::size_t file_bytes) {
  // Writers leave out the image data of a frame without pixels, which the library then
  // fails to find after the descriptor it has read.
  const bool read = DGifGetImageDesc(gif) == GIF_OK;
  const GifImageDesc& frame = gif->Image;
  if (!read && frame.Width != 0 && frame.Height != 0) return std::unexpected(gif_error("corrupt GIF file", gif->Error));
  if (frame.Left < 0 || frame.Top < 0 || frame.Width < 0 || frame.Height < 0) {
    return std::unexpected(Error::image("corrupt GIF file: bad image descriptor"));
  }
  const auto frame_width = static_cast<std::uint32_t>(frame.Width);
  const auto frame_height = static_cast<std::uint32_t>(frame.Height);
  auto left = static_cast<std::uint32_t>(frame.Left);
  auto top = static_cast<std::uint32_t>(frame.Top);
  auto width = static_cast<std::uint32_t>(std::max(gif->SWidth, 0));
  auto height = static_cast<std::uint32_t>(std::max(gif->SHeight, 0));
  if (width == 0 || height == 0) width = frame_width, height = frame_height, left = top = 0;
  if (auto ok = check_decoded_size(width, height, file_bytes); !ok) return std::unexpected(ok.error());
  const bool covered = left == 0 && top == 0 && frame_width >= width && frame_height >= height;

  // Index 256 stands for "uncovered".
  constexpr std::uint16_t uncovered = 256;
  std::vector<std::uint16_t> indices(std::size_t{width} * height, uncovered);
  std::vector<GifPixelType> line(frame_width);
  // Interlaced frames store every 8th row from 0, every 8th from 4, every 4th from 2, then
  // every 2nd from 1.
  constexpr std::uint32_t starts[] = {0, 4, 2, 1}, steps[] = {8, 8, 4, 2};
  // A frame without pixels has no image data to read.
  const int passes = frame_width == 0 || frame_height == 0 ? 0 : frame.Interlace ? 4 : 1;
  for (int pass = 0; pass < passes; ++pass) {
    const std::uint32_t start = frame.Interlace ? starts[pass] : 0;
    const std::uint32_t step = frame.Interlace ? steps[pass] : 1;
    for (std::uint32_t y = start; y < frame_height; y += step) {
      if (DGifGetLine(gif, line.data(), frame.Width) == GIF_ERROR)
        return std::unexpected(gif_error("corrupt GIF file", gif->Error));
      if (top + y >= height || left >= width) continue;
      const std::uint32_t n = std::min(frame_width, width - left);
      std::copy_n(line.begin(), n, indices.begin() + static_cast<std::ptrdiff_t>(std::size_t{top + y} * width + left));
    }
  }

  // Entries a short colour table lacks are black; without any table the index is a gray level.
  const ColorMapObject* map = frame.ColorMap != nullptr ? frame.ColorMap : gif->SColorMap;
  std::uint8_t palette[257][4] = {};  // the last one transparent black, for "uncovered"
  for (int i = 0; i < 256; ++i) {
    auto* entry = palette[i];
    if (map == nullptr) {
      entry[0] = entry[1] = entry[2] = static_cast<std::uint8_t>(i);
    } else if (i < map->ColorCount) {
      entry[0] = map->Colors[i].Red;
      entry[1] = map->Colors[i].Green;
      entry[2] = map->Colors[i].Blue;
    }
    // The transparent colour keeps its palette colour: it shows when channels are separated.
    entry[3] = i == transparent ? 0 : 255;
  }
  const std::uint8_t channels = transparent >= 0 || !covered ? 4 : 3;
  DecodedImage image{Size{width, height}, channels, {}};
  image.pixels.resize(indices.size() * channels);
  std::uint8_t* out = image.pixels.data();
  for (const std::uint16_t index : indices) {
    std::memcpy(out, palette[index], channels);
    out += channels;
  }
  return image;
}

// A file without any image shows its canvas, transparent.
Result<DecodedImage> empty_canvas(GifFileType* gif, std::size_t file_bytes) {
  const auto width = static_cast<std::uint32_t>(std::max(gif->SWidth, 0));
  const auto height = static_cast<std::uint32_t>(std::max(gif->SHeight, 0));
  if (auto ok = check_decoded_size(width, height, file_bytes); !ok) return std::unexpected(ok.error());
  DecodedImage image{Size{width, height}, 4, {}};
  image.pixels.assign(image.size.pixel_count() * 4, 0);
  return image;
}

}  // namespace

Result<DecodedImage> decode_gif(Bytes file) {
  if (file.size() < 6 || (std::memcmp(file.data(), "GIF87a", 6) != 0 && std::memcmp(file.data(), "GIF89a", 6) != 0)) {
    return std::unexpected(Error::image("not a GIF file"));
  }
  Reader reader{file, 0};
  int error = 0;
  Gif gif(DGifOpen(&reader, &Reader::read, &error));
  if (!gif) return std::unexpected(gif_error("bad GIF header", error));
  // Only the first image is read; extensions before it may name its transparent colour.
  int transparent = -1;
  for (;;) {
    GifRecordType type = UNDEFINED_RECORD_TYPE;
    if (DGifGetRecordType(gif.get(), &type) == GIF_ERROR)
      return std::unexpected(gif_error("corrupt GIF file", gif->Error));
    switch (type) {
      case EXTENSION_RECORD_TYPE: {
        auto read = read_extension(gif.get(), transparent);
        if (!read) return std::unexpected(read.error());
        transparent = *read;
        break;
      }
      case IMAGE_DESC_RECORD_TYPE:
        return read_frame(gif.get(), transparent, file.size());
      case TERMINATE_RECORD_TYPE:
        return empty_canvas(gif.get(), file.size());
      default:
        return std::unexpected(Error::image("corrupt GIF file: unknown record"));
    }
  }
}

}  // namespace image_files::codecs
