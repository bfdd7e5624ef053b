/*
 * Exercises reading and writing through the public functions, across all the formats at once. The
 * reading tests take valid files from `good_files`, damage or rename them, and expect an error
 * with an exact message and nothing printed. The writing tests send RGBA pixels through
 * `write_rgba8_file`, read them back with `decode_image_file`, and use `names_in` to see that the
 * folder holds just the expected files. Each test has its own temporary folder, so no state passes
 * between them.
 */
#include "image_files/image_files.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <string>

#include <fmt/format.h>

#include "image_fixtures.hpp"

namespace image_files {
namespace {

using fixtures::Bytes;

// Bytes from a linear congruential generator with a fixed seed, so every call with the same n
// gives the same bytes and a failure can be repeated. The 32-bit product wraps around, which is
// the generator's modulus. Bits 16 to 23 are taken because the low bits of such a generator repeat
// after short periods.
Bytes noise(std::size_t n) {
  Bytes out(n);
  std::uint32_t x = 12345;
  for (auto& b : out) {
    x = x * 1103515245u + 12345u;
    b = static_cast<std::uint8_t>(x >> 16);
  }
  return out;
}

// The extension in `name` decides which decoder gets `bytes`, so the two have to match for the
// file to be valid. Other tests refer to the entries by position, so their order matters.
struct GoodFile {
  const char* name;
  Bytes bytes;
};

// One valid file per format, 16 x 16 so that a cut lands in the pixel data.
std::vector<GoodFile> good_files() {
  // `png_file` and `TiffSpec` take 16-bit samples, so the noise bytes are widened; the values stay
  // within 0 to 255 for a depth of 8.
  std::vector<std::uint16_t> samples;
  for (std::uint8_t b : noise(16 * 16 * 3)) samples.push_back(b);
  fixtures::TiffSpec tiff{16, 16, 3, 8, 2, false, samples, {}};
  Bytes indices = noise(256);
  // The GIF palette below has four colours, so only indices 0 to 3 are valid: a noise byte of 0xb6
  // becomes 2.
  for (auto& i : indices) i &= 3;
  return {
      {"a.png", fixtures::png_file(16, 16, 2, 8, samples)},
      {"a.jpg", fixtures::jpeg_file(16, 16, 3, noise(16 * 16 * 3))},
      {"a.tif", fixtures::tiff_file(tiff)},
      {"a.bmp", fixtures::bmp_file(16, 16, 3, noise(16 * 16 * 3))},
      {"a.tga", fixtures::tga_raw_file(16, 16, 3, noise(16 * 16 * 3), true)},
      {"a.gif", fixtures::gif_file(16, 16, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, indices)},
  };
}

TEST(ImageDecoding, DamagedFilesAreErrorsWithoutConsoleOutput) {
  fixtures::TempDir dir;
  const auto files = good_files();
  for (const auto& good : files) {
    const Bytes& b = good.bytes;
    Bytes corrupt = b;
    // Overwrites bytes 4 to 39 and keeps the first four, so the damage lies in the headers. Every
    // good file has to be at least 40 bytes long for this range to exist.
    std::fill(corrupt.begin() + 4, corrupt.begin() + 40, 0xff);
    // Eight bytes are the whole PNG signature and cover the shorter ones of the other formats, so
    // a decoder gets past its first look before it meets noise.
    Bytes garbage(b.begin(), b.begin() + 8);
    const Bytes tail = noise(b.size());
    garbage.insert(garbage.end(), tail.begin(), tail.end());
    // The truncated copy keeps six tenths of the file, multiplied before dividing so that the
    // integer division loses less than a byte: 1000 bytes become 600.
    const struct {
      const char* what;
      Bytes bytes;
    } damaged[] = {
        {"empty", {}},
        {"truncated", Bytes(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(b.size() * 6 / 10))},
        {"corrupt header", corrupt},
        {"noise after the signature", garbage},
    };
    for (const auto& d : damaged) {
      SCOPED_TRACE(fmt::format("{} {}", d.what, good.name));
      const auto path = dir / good.name;
      fixtures::write_bytes(path, d.bytes);
      // Codec libraries may print their own messages; libjpeg, for one, writes to stderr by
      // default. Both streams are captured around the decoding alone, and both captures have to be
      // ended before the next round, as GoogleTest allows one capture per stream at a time.
      testing::internal::CaptureStdout();
      testing::internal::CaptureStderr();
      auto image = decode_image_file(path);
      EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
      EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
      EXPECT_FALSE(image);
    }
  }
}

TEST(ImageDecoding, ContentOfAnotherFormatIsRefused) {
  fixtures::TempDir dir;
  const auto files = good_files();
  // Each name asks for one format while the content is a valid file of another: content 0 is the
  // PNG, 1 the JPEG and 3 the BMP. The message names the format of the extension, not the one
  // found inside.
  const struct {
    const char* name;
    std::size_t content;  // index into files
    const char* message;
  } cases[] = {
      {"a.png", 1, "not a PNG file"}, {"a.jpeg", 0, "not a JPEG file"}, {"a.tiff", 0, "not a TIFF file"},
      {"a.bmp", 0, "not a BMP file"}, {"a.tga", 0, "not a TGA file"},   {"a.tga", 1, "not a TGA file"},
      {"a.gif", 3, "not a GIF file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fixtures::write_bytes(dir / c.name, files[c.content].bytes);
    auto image = decode_image_file(dir / c.name);
    ASSERT_FALSE(image);
    EXPECT_EQ(image.error().message, fixtures::read_error(dir / c.name, c.message));
  }
}

TEST(ImageDecoding, FormatComesFromTheExtensionInAnyCase) {
  fixtures::TempDir dir;
  const Bytes png = fixtures::png_file(1, 1, 0, 8, {9});
  for (const char* name : {"a.PNG", "a.Png"}) {
    fixtures::write_bytes(dir / name, png);
    EXPECT_TRUE(decode_image_file(dir / name)) << name;
  }
  // The content is a valid PNG here too, so the error can come only from the name. For "a.png.bak"
  // the last extension counts, not the one before it.
  for (const char* name : {"a.webp", "a", "a.png.bak"}) {
    fixtures::write_bytes(dir / name, png);
    auto image = decode_image_file(dir / name);
    ASSERT_FALSE(image) << name;
    EXPECT_EQ(image.error().message, fixtures::read_error(dir / name, "unknown image format"));
  }
}

// Opens the write end of a named pipe for a moment, which ends a reader's wait in `open`.
void poke_writer(const std::filesystem::path& fifo) {
  // With O_NONBLOCK the open fails at once when no reader has the pipe open, instead of waiting
  // for one. The descriptor is closed straight away, so a reader that was let in finds the end of
  // the file.
  const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd >= 0) ::close(fd);
}

TEST(ImageDecoding, OnlyRegularFilesAreRead) {
  fixtures::TempDir dir;
  std::filesystem::create_directory(dir / "folder.png");
  // Nobody opens this pipe for writing, so an ordinary blocking open for reading would wait for
  // ever.
  ASSERT_EQ(::mkfifo((dir / "pipe.png").c_str(), 0600), 0);
  std::filesystem::create_symlink("/dev/null", dir / "device.png");
  const struct {
    const char* name;
    const char* why;
  } cases[] = {
      {"missing.png", "No such file or directory"},
      {"folder.png", "Is a directory"},
      {"pipe.png", "not a regular file"},
      {"device.png", "not a regular file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto path = dir / c.name;
    // On a thread, so that a read that waits for a writer fails the test instead of hanging it.
    auto image = std::async(std::launch::async, [&] { return decode_image_file(path); });
    if (image.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
      // Records the failure and goes on, because the future of `std::async` waits for its thread
      // when destroyed: leaving the test here would hang it after all. A poke does nothing unless
      // the reader is already in `open`, so it is repeated until the thread ends.
      ADD_FAILURE() << "still waiting to read " << path;
      while (image.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready) poke_writer(path);
    }
    auto read = image.get();
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error().kind, Error::Kind::Image);
    EXPECT_EQ(read.error().message, fixtures::read_error(path, c.why));
  }
}

// Sorted, because a directory iterator gives the entries in no particular order. Callers compare
// against a sorted list and so notice a leftover temporary file as well as a missing one.
std::vector<std::string> names_in(const fixtures::TempDir& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir / "")) names.push_back(entry.path().filename());
  std::ranges::sort(names);
  return names;
}

TEST(ImageWriting, EveryWritableFormatReadsBackToTheSamePixels) {
  // 3 x 2, so that flipped rows or columns show; alpha from 0 to 255, colour under alpha 0.
  const Bytes rgba = {255, 0, 0, 255, 0, 128, 255, 7, 1, 2, 3, 0, 9, 8, 7, 128, 200, 100, 50, 254, 0, 0, 0, 1};
  fixtures::TempDir dir;
  const char* names[] = {"a.png", "b.PNG", "c.tif", "d.tiff", "e.TIF", "f.bmp", "g.Bmp", "h.tga", "i.TGA"};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(write_rgba8_file(dir / name, {3, 2}, rgba));
    // Written twice: the second replaces the first.
    ASSERT_TRUE(write_rgba8_file(dir / name, {3, 2}, rgba));
    auto image = decode_image_file(dir / name);
    ASSERT_TRUE(image) << image.error().message;
    EXPECT_EQ(image->size, (Size{3, 2}));
    EXPECT_EQ(image->channels, 4);
    // Equality without tolerance: every format written here has to be lossless and keep the colour
    // {1, 2, 3} of the pixel whose alpha is 0.
    EXPECT_EQ(image->pixels, rgba);
  }
  // No temporary file is left behind.
  std::vector<std::string> expected(std::begin(names), std::end(names));
  std::ranges::sort(expected);
  EXPECT_EQ(names_in(dir), expected);
}

TEST(ImageWriting, ANameOfTheLongestLengthTheFolderTakesIsWritten) {
  fixtures::TempDir dir;
  const Bytes rgba = {1, 2, 3, 4};
  // 251 letters and the four of ".png" make 255 bytes, the limit for one name on common Linux file
  // systems. A temporary name formed by adding to this one would be too long to create.
  const std::string name = std::string(255 - 4, 'a') + ".png";
  ASSERT_TRUE(write_rgba8_file(dir / name, {1, 1}, rgba));
  auto image = decode_image_file(dir / name);
  ASSERT_TRUE(image) << image.error().message;
  EXPECT_EQ(image->pixels, rgba);
  EXPECT_EQ(names_in(dir), (std::vector<std::string>{name}));
}

TEST(ImageWriting, FormatsThatCannotHoldRgbaAreRefusedBeforeWriting) {
  fixtures::TempDir dir;
  const Bytes rgba = {1, 2, 3, 4};
  struct Case {
    const char* name;
    const char* why;
  };
  const Case cases[] = {
      {"a.jpg", "JPEG files have no alpha channel"},
      {"a.JPEG", "JPEG files have no alpha channel"},
      {"a.gif", "GIF files hold at most 256 colours and no partial transparency"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto written = write_rgba8_file(dir / c.name, {1, 1}, rgba);
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error().kind, Error::Kind::Image);
    EXPECT_EQ(written.error().message, fmt::format("cannot write {}: {}, so they cannot hold 8-bit RGBA; use png, tif, "
                                                   "tiff, bmp or tga",
                                                   (dir / c.name).string(), c.why));
  }
  auto unknown = write_rgba8_file(dir / "a.webp", {1, 1}, rgba);
  ASSERT_FALSE(unknown);
  EXPECT_EQ(unknown.error().message, "cannot write " + (dir / "a.webp").string() +
                                         ": its extension names no image format we write (png, tif, tiff, bmp or tga)");
  // Neither a target nor a temporary file may exist after a refusal.
  EXPECT_TRUE(names_in(dir).empty());
}

TEST(ImageWriting, FailuresAreReportedAndKeepTheOldFile) {
  fixtures::TempDir dir;
  const Bytes good = {1, 2, 3, 4};
  ASSERT_TRUE(write_rgba8_file(dir / "keep.png", {1, 1}, good));
  // The raw bytes rather than the pixels, so that even a rewrite with equal pixels but other bytes
  // would show at the end.
  const Bytes before = fixtures::read_bytes(dir / "keep.png");
  struct Case {
    const char* what;
    std::filesystem::path path;
    Size size;
    Bytes rgba;
    Error::Kind kind;
  };
  // A 2 x 1 image needs 8 bytes and gets 4. For 0 x 1 the empty data does match the size, so it is
  // the size itself that has to be refused. `dir / ""` has no extension and therefore fails as an
  // Image error, before the file system has a say; a missing folder is an Io error.
  const Case cases[] = {
      {"extension of no writable format", dir / "keep.gif", {1, 1}, good, Error::Kind::Image},
      {"no extension", dir / "keep", {1, 1}, good, Error::Kind::Image},
      {"too few bytes", dir / "keep.png", {2, 1}, good, Error::Kind::Image},
      {"no pixels", dir / "keep.png", {0, 1}, {}, Error::Kind::Image},
      {"missing folder", dir / "missing" / "keep.png", {1, 1}, good, Error::Kind::Io},
      {"target is a folder", dir / "", {1, 1}, good, Error::Kind::Image},
  };
  std::filesystem::create_directory(dir / "folder.png");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto written = write_rgba8_file(c.path, c.size, c.rgba);
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error().kind, c.kind) << written.error().message;
    EXPECT_TRUE(written.error().message.starts_with("cannot write " + c.path.string() + ": "))
        << written.error().message;
  }
  EXPECT_EQ(write_rgba8_file(dir / "missing" / "keep.png", {1, 1}, good).error().message,
            "cannot write " + (dir / "missing" / "keep.png").string() + ": No such file or directory");
  // Unlike the folder case above, this name has a writable extension, so the attempt gets as far
  // as the file system and fails with an Io error.
  auto into_folder = write_rgba8_file(dir / "folder.png", {1, 1}, good);
  ASSERT_FALSE(into_folder);
  EXPECT_EQ(into_folder.error().kind, Error::Kind::Io);
  EXPECT_EQ(into_folder.error().message, "cannot write " + (dir / "folder.png").string() + ": Is a directory");
  EXPECT_EQ(fixtures::read_bytes(dir / "keep.png"), before);
  // Only the two entries the test made itself: the failed attempts left no keep.gif, no "keep" and
  // no temporary file.
  EXPECT_EQ(names_in(dir), (std::vector<std::string>{"folder.png", "keep.png"}));
}

}  // namespace
}  // namespace image_files
