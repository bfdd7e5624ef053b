/*
 * Stores blocks of float samples on disk and takes them back, using the file name itself as the
 * checksum. Writing goes through the folder check, hashes salt and samples into a decimal name,
 * then puts the bytes out in little-endian order. Reading loads the file, recomputes the hash with
 * the caller's salt and compares it with the name, so the same salt must be passed both times.
 * Nothing is shared between calls except the file system, and failures come back as errors built
 * from errno values.
 */
#include "cache_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <bit>
#include <cerrno>
#include <cstring>
#include <string>
#include <utility>

#include "file_descriptor.hpp"
#include "siphash.hpp"

namespace tavrel_core::cache_file {

namespace {

constexpr bool little_endian = std::endian::native == std::endian::little;

std::uint32_t le_bits(float sample) {
  const auto bits = std::bit_cast<std::uint32_t>(sample);
  return little_endian ? bits : __builtin_bswap32(bits);
}

// The kernel may accept fewer bytes than offered, so the pointer and the remaining length advance
// by what was taken. A signal that interrupts the call (EINTR) leads to a retry, not an error.
Result<void> write_all(int fd, const char* data, std::size_t length) {
  while (length > 0) {
    const ssize_t n = ::write(fd, data, length);
    if (n < 0) {
      if (errno == EINTR) continue;
      return std::unexpected(CoreError::io_from_errno(errno));
    }
    data += n;
    length -= static_cast<std::size_t>(n);
  }
  return {};
}

// Bytes read until `length` or the end of the file.
Result<std::size_t> read_up_to(int fd, char* data, std::size_t length) {
  std::size_t got = 0;
  while (got < length) {
    const ssize_t n = ::read(fd, data + got, length - got);
    if (n < 0) {
      if (errno == EINTR) continue;
      return std::unexpected(CoreError::io_from_errno(errno));
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  return got;
}

Result<void> write_samples(int fd, std::span<const float> samples) {
  if constexpr (little_endian) {
    return write_all(fd, reinterpret_cast<const char*>(samples.data()), samples.size_bytes());
  } else {
    // Swapped in pieces so that the extra memory stays at 256 KiB: 150000 samples go out as 65536,
    // 65536 and 18928.
    std::vector<std::uint32_t> chunk;
    for (std::size_t start = 0; start < samples.size(); start += 65536) {
      const std::size_t count = std::min<std::size_t>(65536, samples.size() - start);
      chunk.resize(count);
      for (std::size_t i = 0; i < count; ++i) chunk[i] = le_bits(samples[start + i]);
      if (auto ok = write_all(fd, reinterpret_cast<const char*>(chunk.data()), 4 * count); !ok) return ok;
    }
    return {};
  }
}

}  // namespace

Result<FileDescriptor> open_folder(const std::filesystem::path& folder) {
  std::error_code ec;
  if (folder.has_parent_path()) std::filesystem::create_directories(folder.parent_path(), ec);
  if (ec) return std::unexpected(CoreError::io_from_errno(ec.value()));
  // EEXIST is accepted because the open and the owner check below judge whatever already has that
  // name.
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return std::unexpected(CoreError::io_from_errno(errno));
  // From here on the checks use the descriptor, not the path, so they all concern the same folder
  // even if the path is replaced meanwhile.
  FileDescriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (fd.get() < 0) return std::unexpected(CoreError::io_from_errno(errno));
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) return std::unexpected(CoreError::io_from_errno(errno));
  if (st.st_uid != ::geteuid()) return std::unexpected(CoreError::io_from_errno(EACCES));
  // Any permission bit for group or others triggers the change: 0750 & 077 is 050, so the mode
  // becomes 0700.
  if ((st.st_mode & 077) != 0 && ::fchmod(fd.get(), 0700) != 0) return std::unexpected(CoreError::io_from_errno(errno));
  return fd;
}

std::uint64_t content_hash(std::uint64_t salt, std::span<const float> samples) {
  siphash::SipHasher13 hasher;
  hasher.write_u64(salt);
  // After the salt the stream stays on 8-byte words: two samples with their length words
  // are exactly three words, fed to the rounds without a byte-wise copy.
  constexpr std::uint64_t length_word = 4;
  constexpr std::size_t chunk_pairs = 512;
  // Left uninitialised, as only the first 3 * count words are hashed.
  std::array<std::uint64_t, 3 * chunk_pairs> words;
  const std::size_t pairs = samples.size() / 2;
  for (std::size_t start = 0; start < pairs; start += chunk_pairs) {
    const std::size_t count = std::min(chunk_pairs, pairs - start);
    for (std::size_t i = 0; i < count; ++i) {
      const std::uint64_t a = std::bit_cast<std::uint32_t>(samples[2 * (start + i)]);
      const std::uint64_t b = std::bit_cast<std::uint32_t>(samples[2 * (start + i) + 1]);
      words[3 * i] = length_word;
      // The second length word straddles two words: its low half sits above a, its zero high half
      // below b. Samples 1.0 and 2.0 give 4, 0x000000043f800000 and 0x4000000000000000.
      words[3 * i + 1] = a | (length_word << 32);
      words[3 * i + 2] = b << 32;
    }
    hasher.write_words(std::span(words).first(3 * count));
  }
  // An odd last sample has no partner and is fed as its length word and four bytes. With no
  // samples at all, the hash covers the salt alone.
  if (samples.size() % 2 != 0) {
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(samples.back());
    const std::array<std::byte, 4> last = {std::byte(bits), std::byte(bits >> 8), std::byte(bits >> 16),
                                           std::byte(bits >> 24)};
    hasher.write_u64(length_word);
    hasher.write(last);
  }
  return hasher.finish();
}

Result<std::filesystem::path> write(const std::filesystem::path& folder, std::uint64_t salt,
                                    std::span<const float> samples) {
  auto dir = open_folder(folder);
  if (!dir) return std::unexpected(dir.error());
  const std::string name = std::to_string(content_hash(salt, samples));
  // Equal salt and samples give the same name, so a repeated write truncates and refills the same
  // file.
  FileDescriptor file(::openat(dir->get(), name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (!file.valid()) return std::unexpected(CoreError::io_from_errno(errno));
  auto written = write_samples(file.get(), samples);
  // Closing can still report a failed write, so its result counts as part of the write.
  if (written) written = file.close();
  if (!written) {
    // A partial file is of no use to anybody and would only fill the disk further.
    ::unlinkat(dir->get(), name.c_str(), 0);
    return std::unexpected(written.error());
  }
  return folder / name;
}

Result<std::vector<float>> read(const std::filesystem::path& path, std::uint64_t salt, std::uint64_t min_samples) {
  FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  if (file.get() < 0) return std::unexpected(CoreError::io_from_errno(errno));
  struct stat st {};
  if (::fstat(file.get(), &st) != 0) return std::unexpected(CoreError::io_from_errno(errno));
  const auto length = static_cast<std::uint64_t>(st.st_size);
  // Rounded up so that every byte fits: 10 bytes get three floats, and the length check below then
  // refuses them.
  std::vector<float> samples((length + 3) / 4);
  auto got = read_up_to(file.get(), reinterpret_cast<char*>(samples.data()), length);
  if (!got) return std::unexpected(got.error());
  char probe;
  // One byte beyond the measured length shows that the file grew after fstat; a short first read
  // shows that it shrank.
  auto more = read_up_to(file.get(), &probe, 1);
  if (!more) return std::unexpected(more.error());
  (void)file.close();
  ::unlink(path.c_str());

  const auto damaged = std::unexpected(CoreError::io_from_errno(EIO));
  if (*got != length || *more != 0 || length % 4 != 0) return damaged;
  if constexpr (!little_endian) {
    // Swapped before hashing, since the hash is taken over native sample values.
    for (float& s : samples) s = std::bit_cast<float>(__builtin_bswap32(std::bit_cast<std::uint32_t>(s)));
  }
  if (std::to_string(content_hash(salt, samples)) != path.filename().string()) return damaged;
  if (samples.size() < min_samples) return damaged;
  return samples;
}

}  // namespace tavrel_core::cache_file
