/*
 * Checks that sample buffers survive the trip to disk and back: the hash that names a file, the
 * exact bytes and permissions written, and the single read that consumes the file. The expected
 * hashes are built by hand as byte streams and passed to siphash13, so the file format is pinned
 * independently of content_hash. The later tests damage files, put links or foreign folders in the
 * way and cut a write short, and expect an error with nothing left behind or overwritten. Each
 * test works in a temporary folder of its own.
 */
#include "cache_file.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <bit>
#include <cerrno>
#include <cmath>
#include <fstream>
#include <iterator>

#include "child_process.hpp"
#include "siphash.hpp"
#include "temp_folder.hpp"

namespace tavrel_core::cache_file {
namespace {

using tavrel_core::testing::file_names;
using tavrel_core::testing::TempFolder;

std::vector<unsigned char> file_bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void put_bytes(const std::filesystem::path& path, const std::vector<unsigned char>& bytes) {
  // Truncation matters for the shortened case: without it the old last byte would stay in the
  // file.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

mode_t mode_of(const std::filesystem::path& path) {
  struct stat st {};
  // lstat reports on a link itself, so a link standing in for the file would not pass with its
  // target's mode.
  EXPECT_EQ(::lstat(path.c_str(), &st), 0);
  return st.st_mode & 07777;
}

TEST(CacheFile, HashCoversSaltThenLengthWordAndBytesPerSample) {
  // 1.0f is 00 00 80 3f and -2.0f is 00 00 00 c0, little-endian.
  const std::vector<unsigned char> stream = {
      0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01,  // salt
      4, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x00, 0x80, 0x3f,  // 1.0
      4, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x00, 0x00, 0xc0,  // -2.0
  };
  const std::vector<float> samples = {1.0f, -2.0f};
  EXPECT_EQ(content_hash(0x0102030405060708, samples), siphash::siphash13(std::as_bytes(std::span(stream))));
  // With no samples only the salt is hashed, which is the first 8 bytes of the stream.
  EXPECT_EQ(content_hash(0x0102030405060708, {}), siphash::siphash13(std::as_bytes(std::span(stream).first(8))));
}

TEST(CacheFile, HashOfAnyCountMatchesTheByteStream) {
  // Odd counts end on half a word; long ones cross the hasher's internal chunks.
  for (std::size_t count : {1u, 3u, 1023u, 1024u, 1025u, 3001u}) {
    std::vector<float> samples(count);
    std::vector<unsigned char> stream = {9, 0, 0, 0, 0, 0, 0, 0};
    for (std::size_t i = 0; i < count; ++i) {
      // Gives 0.5, 0.13, -0.24 and so on, so signs and bit patterns vary and a swapped or skipped
      // sample changes the hash.
      samples[i] = static_cast<float>(i) * -0.37f + 0.5f;
      const auto bits = std::bit_cast<std::uint32_t>(samples[i]);
      stream.insert(stream.end(), {4, 0, 0, 0, 0, 0, 0, 0});
      // Low byte first on any host: 1.0f has the bits 0x3f800000 and is appended as 00 00 80 3f.
      for (int b = 0; b < 4; ++b) stream.push_back(static_cast<unsigned char>(bits >> (8 * b)));
    }
    EXPECT_EQ(content_hash(9, samples), siphash::siphash13(std::as_bytes(std::span(stream)))) << count;
  }
}

TEST(CacheFile, WritesRawSamplesNamedByHashAndReadsThemBackOnce) {
  TempFolder temp;
  // Neither "a" nor the folder below it exists yet, so write has to create both levels.
  const auto folder = temp.path() / "a" / "tavrel_cache";
  const std::vector<float> samples = {1.0f, -2.0f, 0.5f, NAN};
  auto path = write(folder, 42, samples);
  ASSERT_TRUE(path) << fmt::format("{:?}", path.error());

  EXPECT_EQ(path->parent_path(), folder);
  EXPECT_EQ(path->filename().string(), std::to_string(content_hash(42, samples)));
  EXPECT_EQ(mode_of(folder), 0700u);
  EXPECT_EQ(mode_of(*path), 0600u);
  // Four little-endian floats with no header or length: 0.5 ends in 3f and the NaN is 00 00 c0 7f.
  const std::vector<unsigned char> expected = {0, 0, 0x80, 0x3f, 0, 0, 0, 0xc0, 0, 0, 0, 0x3f, 0, 0, 0xc0, 0x7f};
  EXPECT_EQ(file_bytes(*path), expected);

  auto back = read(*path, 42, 4);
  ASSERT_TRUE(back);
  ASSERT_EQ(back->size(), 4u);
  EXPECT_EQ((*back)[0], 1.0f);
  EXPECT_EQ((*back)[2], 0.5f);
  // NaN never equals itself, so it needs isnan instead of a comparison.
  EXPECT_TRUE(std::isnan((*back)[3]));
  EXPECT_TRUE(file_names(folder).empty());
  // The first read deleted the file, so a second one reports that it is missing.
  EXPECT_EQ(read(*path, 42, 4).error().io_error()->code, ENOENT);
}

TEST(CacheFile, RejectsAndDeletesDamagedFiles) {
  const std::vector<float> samples = {0.25f, 0.5f, 0.75f};
  const struct {
    const char* name;
    void (*damage)(std::vector<unsigned char>&);
    std::uint64_t salt_read;
    // The least number of samples the reader accepts; the file holds three, so asking for four
    // must fail even though the content is undamaged.
    std::uint64_t min_samples;
  } cases[] = {
      {"intact", [](auto&) {}, 9, 3},
      {"changed sample", [](auto& b) { b[5] ^= 1; }, 9, 3},
      {"other salt", [](auto&) {}, 10, 3},
      {"fewer samples than the image", [](auto&) {}, 9, 4},
      {"half a sample more", [](auto& b) { b.push_back(0); }, 9, 3},
      {"half a sample less", [](auto& b) { b.pop_back(); }, 9, 3},
  };
  for (const auto& c : cases) {
    TempFolder temp;
    auto path = write(temp.path(), 9, samples);
    ASSERT_TRUE(path);
    auto bytes = file_bytes(*path);
    // The intact file is 12 bytes. The flipped bit is in the second sample, at bytes 4 to 7;
    // adding or dropping a byte gives 13 or 11, neither a whole number of four-byte samples.
    c.damage(bytes);
    put_bytes(*path, bytes);
    auto back = read(*path, c.salt_read, c.min_samples);
    EXPECT_EQ(back.has_value(), std::string(c.name) == "intact") << c.name;
    if (!back) {
      EXPECT_EQ(back.error().kind(), CoreError::Io) << c.name;
    }
    // Holds for the intact row too: the file is gone after a read, whether it succeeded or not.
    EXPECT_FALSE(std::filesystem::exists(*path)) << c.name;
  }
}

TEST(CacheFile, RefusesFoldersThatAreNotPrivatelyOurs) {
  const std::vector<float> samples = {1.0f};
  {
    TempFolder temp;
    std::filesystem::create_directory(temp.path() / "elsewhere");
    std::filesystem::create_directory_symlink(temp.path() / "elsewhere", temp.path() / "tavrel_cache");
    EXPECT_FALSE(write(temp.path() / "tavrel_cache", 1, samples));
    EXPECT_TRUE(file_names(temp.path() / "elsewhere").empty());
  }
  {
    TempFolder temp;
    std::filesystem::create_directory(temp.path() / "tavrel_cache");
    ::chmod((temp.path() / "tavrel_cache").c_str(), 0777);
    // A folder of our own that is open to others is accepted, but narrowed to 0700 on the way.
    EXPECT_TRUE(write(temp.path() / "tavrel_cache", 1, samples));
    EXPECT_EQ(mode_of(temp.path() / "tavrel_cache"), 0700u);
  }
  // Giving a folder to another owner needs root, so this part is skipped for ordinary users.
  if (::geteuid() == 0) {
    TempFolder temp;
    std::filesystem::create_directory(temp.path() / "tavrel_cache");
    ASSERT_EQ(::chown((temp.path() / "tavrel_cache").c_str(), 65534, 65534), 0);
    EXPECT_FALSE(write(temp.path() / "tavrel_cache", 1, samples));
    EXPECT_TRUE(file_names(temp.path() / "tavrel_cache").empty());
  }
}

TEST(CacheFile, DoesNotFollowALinkInPlaceOfTheFile) {
  TempFolder temp;
  const std::vector<float> samples = {1.0f, 2.0f};
  const auto folder = temp.path() / "tavrel_cache";
  std::filesystem::create_directory(folder);
  ::chmod(folder.c_str(), 0700);
  put_bytes(temp.path() / "victim", {1, 2, 3});
  // The link must sit at the very name write will choose, so the salt and samples here have to
  // match those of the call below.
  std::filesystem::create_symlink(temp.path() / "victim", folder / std::to_string(content_hash(5, samples)));
  EXPECT_FALSE(write(folder, 5, samples));
  // Comparing the content also shows that the target was not truncated before the write was
  // refused.
  EXPECT_EQ(file_bytes(temp.path() / "victim"), (std::vector<unsigned char>{1, 2, 3}));
}

// Writes that fail part-way, as on a full disk.

TEST(CacheFile, AFailedWriteLeavesNoFileBehind) {
  TempFolder temp;
  // The size limit holds for a whole process, so it is set in a child and cannot disturb later
  // tests. Failed expectations there would not reach the parent, hence the returned text.
  const std::string failure = testing::in_child([&]() -> std::string {
    if (!testing::limit_file_size(4096)) return "no file-size limit";
    // 1024 floats are exactly 4096 bytes and fit; one more makes 4100, so that write can get most
    // of its data out before it fails.
    const std::vector<float> fits(1024, 0.5f);
    const std::vector<float> too_big(1025, 0.5f);
    auto failed = write(temp.path(), 1, too_big);
    if (failed) return "a write beyond the limit succeeded";
    if (failed.error() != CoreError::io_from_errno(EFBIG)) return fmt::format("{:?}", failed.error());
    if (!file_names(temp.path()).empty()) return "the partial file was left";
    auto written = write(temp.path(), 2, fits);
    if (!written) return "a write within the limit failed";
    if (file_names(temp.path()).size() != 1) return "not one file";
    return "";
  });
  EXPECT_EQ(failure, "");
}

}  // namespace
}  // namespace tavrel_core::cache_file
