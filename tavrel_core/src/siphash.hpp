#pragma once
// SipHash, fed incrementally: the cache files are named by the SipHash-1-3 of a stream far
// larger than anything worth copying into one block.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace tavrel_core::siphash {

// SipHash with `CompressionRounds` rounds per 8-byte block and `FinalRounds` at the end.
template <int CompressionRounds, int FinalRounds>
class SipHasher {
 public:
  explicit SipHasher(std::uint64_t key0 = 0, std::uint64_t key1 = 0);

  void write(std::span<const std::byte> bytes);
  void write_u64(std::uint64_t value);  // as 8 little-endian bytes
  // Each as 8 little-endian bytes; straight into the rounds when no partial block is pending.
  void write_words(std::span<const std::uint64_t> words);
  std::uint64_t finish() const;

 private:
  void compress(std::uint64_t block);

  std::array<std::uint64_t, 4> v_;
  std::array<std::byte, 8> tail_{};
  std::size_t tail_length_ = 0;
  std::uint64_t length_ = 0;
};

using SipHasher13 = SipHasher<1, 3>;
using SipHasher24 = SipHasher<2, 4>;

extern template class SipHasher<1, 3>;
extern template class SipHasher<2, 4>;

// SipHash-1-3 of `bytes` with the key 0.
std::uint64_t siphash13(std::span<const std::byte> bytes);

}  // namespace tavrel_core::siphash
