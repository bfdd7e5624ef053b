#include <turbojpeg.h>

#include <memory>

#include <fmt/format.h>

#include "format_codecs.hpp"

namespace image_files::codecs {

namespace {

struct HandleDeleter {
  void operator()(void* handle) const { tjDestroy(handle); }
};
using Handle = std::unique_ptr<void, HandleDeleter>;

Error jpeg_error(const char* what, tjhandle handle) {
  return Error::image(fmt::format("{}: {}", what, tjGetErrorStr2(handle)));
}

}  // namespace

Result<DecodedImage> decode_jpeg(Bytes file) {
  if (file.size() < 3 || file[0] != 0xff || file[1] != 0xd8 || file[2] != 0xff) {
    return std::unexpected(Error::image("not a JPEG file"));
  }
  Handle handle(tjInitDecompress());
  if (!handle) return std::unexpected(Error::image("out of memory"));
  int width = 0, height = 0, subsampling = 0, colorspace = 0;
  if (tjDecompressHeader3(handle.get(), file.data(), file.size(), &width, &height, &subsampling, &colorspace) != 0) {
    return std::unexpected(jpeg_error("bad JPEG header", handle.get()));
  }
  if (auto ok = check_decoded_size(static_cast<std::uint64_t>(width), static_cast<std::uint64_t>(height), file.size());
      !ok) {
    return std::unexpected(ok.error());
  }
  const bool gray = colorspace == TJCS_GRAY;
  const std::uint8_t channels = gray ? 1 : 3;
  DecodedImage image{Size{static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height)}, channels, {}};
  image.pixels.resize(image.size.pixel_count() * channels);
  // A warning means damaged data (a truncated file, for one): refuse it rather than show
  // the library's grey fill.
  const int flags = TJFLAG_ACCURATEDCT | TJFLAG_STOPONWARNING | TJFLAG_LIMITSCANS;
  if (tjDecompress2(handle.get(), file.data(), file.size(), image.pixels.data(), width, width * channels, height,
                    gray ? TJPF_GRAY : TJPF_RGB, flags) != 0) {
    return std::unexpected(jpeg_error("corrupt JPEG file", handle.get()));
  }
  return image;
}

}  // namespace image_files::codecs
