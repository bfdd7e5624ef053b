/*
 * Picks a codec from a path's extension, then either reads the whole file and decodes it or
 * encodes pixels into a temporary file that is renamed over the target. Errors travel up as bare
 * reasons, and the two public functions put the action and the path in front just once. When
 * writing, the order is encode, sync, close, rename and then keep; leaving before keep lets the
 * destructor of the temporary file remove it. The size check here is shared with the decoders,
 * which call it before they allocate pixels.
 */
#include "image_files/image_files.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <optional>
#include <random>
#include <string>
#include <utility>

#include <fmt/format.h>

#include "file_bytes.hpp"
#include "format_codecs.hpp"

namespace image_files {

namespace {

enum class Format { Bmp, Gif, Jpeg, Png, Tga, Tiff };

// The dot is dropped, so "a.PNG" gives "png". A name without an extension, which for
// std::filesystem includes a bare ".png", gives an empty string that matches no format. The lambda
// takes unsigned char because tolower is undefined for negative values.
std::string lower_extension(const std::filesystem::path& path) {
  std::string ext = path.extension().string();
  if (!ext.empty()) ext.erase(0, 1);
  std::ranges::transform(ext, ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return ext;
}

std::optional<Format> format_of(const std::filesystem::path& path) {
  const std::string ext = lower_extension(path);
  if (ext == "bmp") return Format::Bmp;
  if (ext == "gif") return Format::Gif;
  if (ext == "jpg" || ext == "jpeg") return Format::Jpeg;
  if (ext == "png") return Format::Png;
  if (ext == "tga") return Format::Tga;
  if (ext == "tif" || ext == "tiff") return Format::Tiff;
  return std::nullopt;
}

Result<DecodedImage> decode(Format format, codecs::Bytes bytes) {
  switch (format) {
    case Format::Png:
      return codecs::decode_png(bytes);
    case Format::Jpeg:
      return codecs::decode_jpeg(bytes);
    case Format::Tiff:
      return codecs::decode_tiff(bytes);
    case Format::Bmp:
      return codecs::decode_bmp(bytes);
    case Format::Gif:
      return codecs::decode_gif(bytes);
    case Format::Tga:
      return codecs::decode_tga(bytes);
  }
  return std::unexpected(Error::image("unknown image format"));
}

// PNG reaches the sink in pieces, while the other encoders build the whole file first and hand it
// over in one call. The result starts out as an error, so a format without an encoder reports that
// and the sink is never called.
Result<void> encode(Format format, Size size, std::span<const std::uint8_t> rgba, const codecs::ByteSink& sink) {
  Result<std::vector<std::uint8_t>> whole = std::unexpected(Error::image("no encoder for this format"));
  switch (format) {
    case Format::Png:
      return codecs::encode_png(size, rgba, sink);
    case Format::Tiff:
      whole = codecs::encode_tiff(size, rgba);
      break;
    case Format::Bmp:
      whole = codecs::encode_bmp(size, rgba);
      break;
    case Format::Tga:
      whole = codecs::encode_tga(size, rgba);
      break;
    case Format::Jpeg:
    case Format::Gif:
      break;
  }
  if (!whole) return std::unexpected(whole.error());
  return sink(*whole);
}

// Owns a file descriptor and, until released, the temporary file behind it.
class TempFile {
 public:
  TempFile(int fd, std::filesystem::path path) : fd_(fd), path_(std::move(path)) {}
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  // The source must give up both the descriptor and the name, or its destructor would close and
  // delete the file now owned here. The explicit clear is needed because a moved-from path has an
  // unspecified value.
  TempFile(TempFile&& other) noexcept : fd_(std::exchange(other.fd_, -1)), path_(std::move(other.path_)) {
    other.path_.clear();
  }
  TempFile& operator=(TempFile&&) = delete;
  ~TempFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!path_.empty()) ::unlink(path_.c_str());
  }
  int fd() const { return fd_; }
  const std::filesystem::path& path() const { return path_; }
  // The descriptor is forgotten even when closing fails, so the destructor can't close the same
  // number again after it has been reused.
  int close() {
    const int rc = ::close(fd_);
    fd_ = -1;
    return rc;
  }
  void keep() { path_.clear(); }

 private:
  int fd_;
  std::filesystem::path path_;
};

// A short name of its own, so that any name the folder takes can be written.
Result<TempFile> create_temp_next_to(const std::filesystem::path& path) {
  std::random_device random;
  // The target's own folder keeps the later rename within one directory; a bare file name has no
  // parent and uses the current one.
  const std::filesystem::path dir = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
  for (int attempt = 0; attempt < 16; ++attempt) {
    const std::uint64_t salt = (std::uint64_t{random()} << 32) | random();
    auto temp = dir / fmt::format(".writing-{:016x}.tmp", salt);
    // O_EXCL makes a name that is already taken fail rather than open another's file. Only that
    // failure draws a new name; any other error ends the attempts.
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) return TempFile(fd, std::move(temp));
    if (errno != EEXIST) return std::unexpected(Error::io_from_errno(errno));
  }
  return std::unexpected(Error::io_from_errno(EEXIST));
}

// One write may take only part of the bytes, so the loop goes on with the rest, and a call
// interrupted by a signal is repeated.
Result<void> write_all(int fd, std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return std::unexpected(Error::io_from_errno(errno));
    }
    bytes = bytes.subspan(static_cast<std::size_t>(n));
  }
  return {};
}

// The error with the file it is about in front of its text.
Error about(const char* action, const std::filesystem::path& path, Error error) {
  error.message = fmt::format("cannot {} {}: {}", action, path.string(), error.message);
  return error;
}

}  // namespace

namespace codecs {

Result<void> check_decoded_size(std::uint64_t width, std::uint64_t height, std::size_t file_bytes,
                                std::uint64_t pixels_per_byte) {
  if (width == 0 || height == 0) return std::unexpected(Error::image("image has no pixels"));
  if (width > max_image_side || height > max_image_side) {
    return std::unexpected(Error::image(fmt::format("image of {}x{} pixels is too large", width, height)));
  }
  // The sides were checked first, so the product is at most 2^30. At 16384 pixels a byte, a
  // 100-byte file may claim 1638400 pixels: 1280x1280 passes and 1281x1280 doesn't. Files under 64
  // bytes count as 64.
  if (width * height > std::max<std::uint64_t>(file_bytes, 64) * pixels_per_byte) {
    return std::unexpected(Error::image(fmt::format("file is too short for {}x{} pixels", width, height)));
  }
  return {};
}

}  // namespace codecs

Result<DecodedImage> decode_image_file(const std::filesystem::path& path) {
  const auto cannot = [&](Error error) { return std::unexpected(about("read", path, std::move(error))); };
  const auto format = format_of(path);
  if (!format) return cannot(Error::image("unknown image format"));
  auto file = FileBytes::read(path);
  if (!file) return cannot(std::move(file.error()));
  // The span points into memory that `file` owns, so `file` has to outlive the decoding.
  auto image = decode(*format, file->bytes());
  if (!image) return cannot(std::move(image.error()));
  // Callers can index by size and channels without checking again: a 2x3 RGB image must hold
  // exactly 18 bytes.
  if (image->pixels.size() != image->size.pixel_count() * image->channels) {
    return cannot(Error::image("decoded pixels do not match the image size"));
  }
  return image;
}

Result<void> write_rgba8_file(const std::filesystem::path& path, Size size, std::span<const std::uint8_t> rgba) {
  constexpr const char* writable = "png, tif, tiff, bmp or tga";
  const auto cannot = [&](Error error) { return std::unexpected(about("write", path, std::move(error))); };
  const auto failed = [&] { return cannot(Error::io_from_errno(errno)); };
  const auto format = format_of(path);
  if (!format) return cannot(Error::image(fmt::format("its extension names no image format we write ({})", writable)));
  if (*format == Format::Jpeg || *format == Format::Gif) {
    const char* why = *format == Format::Jpeg ? "JPEG files have no alpha channel"
                                              : "GIF files hold at most 256 colours and no partial transparency";
    return cannot(Error::image(fmt::format("{}, so they cannot hold 8-bit RGBA; use {}", why, writable)));
  }
  if (size.width == 0 || size.height == 0) return cannot(Error::image("an image without pixels cannot be saved"));
  if (rgba.size() != size.pixel_count() * 4) return cannot(Error::image("pixel data does not match the image size"));
  auto temp = create_temp_next_to(path);
  if (!temp) return cannot(std::move(temp.error()));
  const int fd = temp->fd();
  if (auto written =
          encode(*format, size, rgba, [fd](std::span<const std::uint8_t> piece) { return write_all(fd, piece); });
      !written) {
    return cannot(std::move(written.error()));
  }
  // Syncing comes before the rename so that the final name never refers to data not yet flushed.
  // Closing can still report a write error, so it is checked too. The error text is built from
  // errno before the destructor makes its own system calls.
  if (::fsync(temp->fd()) != 0 || temp->close() != 0) return failed();
  if (::rename(temp->path().c_str(), path.c_str()) != 0) return failed();
  // The temporary name is gone after the rename, so the destructor must no longer unlink it.
  temp->keep();
  return {};
}

}  // namespace image_files
