/*
 * Computes a keyed 64-bit hash of a byte stream that may arrive in pieces. write cuts the stream
 * into 8-byte little-endian blocks, compress mixes each into the four state words, and bytes short
 * of a block wait in tail_ for the next call, so where the stream is cut does not change the hash.
 * finish works on a copy, so the hasher can take more input afterwards.
 */
#include "siphash.hpp"

#include <bit>

namespace tavrel_core::siphash {

namespace {

// Shifts make the result independent of the host's byte order: the bytes 01 02 give 0x0201. `n`
// may be 0 to 8, and 0 gives 0.
std::uint64_t load_le(const std::byte* p, std::size_t n) {
  std::uint64_t value = 0;
  for (std::size_t i = 0; i < n; ++i) value |= std::uint64_t(std::to_integer<std::uint8_t>(p[i])) << (8 * i);
  return value;
}

void round(std::array<std::uint64_t, 4>& v) {
  v[0] += v[1];
  v[1] = std::rotl(v[1], 13);
  v[1] ^= v[0];
  v[0] = std::rotl(v[0], 32);
  v[2] += v[3];
  v[3] = std::rotl(v[3], 16);
  v[3] ^= v[2];
  v[0] += v[3];
  v[3] = std::rotl(v[3], 21);
  v[3] ^= v[0];
  v[2] += v[1];
  v[1] = std::rotl(v[1], 17);
  v[1] ^= v[2];
  v[2] = std::rotl(v[2], 32);
}

}  // namespace

template <int C, int D>
SipHasher<C, D>::SipHasher(std::uint64_t key0, std::uint64_t key1)
    : v_{key0 ^ 0x736f6d6570736575ULL, key1 ^ 0x646f72616e646f6dULL, key0 ^ 0x6c7967656e657261ULL,
         key1 ^ 0x7465646279746573ULL} {}

template <int C, int D>
void SipHasher<C, D>::compress(std::uint64_t block) {
  v_[3] ^= block;
  for (int i = 0; i < C; ++i) round(v_);
  v_[0] ^= block;
}

template <int C, int D>
void SipHasher<C, D>::write(std::span<const std::byte> bytes) {
  length_ += bytes.size();
  const std::byte* p = bytes.data();
  std::size_t n = bytes.size();
  if (tail_length_ > 0) {
    while (n > 0 && tail_length_ < 8) {
      tail_[tail_length_++] = *p++;
      --n;
    }
    // Still no full block: 5 pending bytes and 2 new ones leave 7 waiting.
    if (tail_length_ < 8) return;
    compress(load_le(tail_.data(), 8));
    tail_length_ = 0;
  }
  for (; n >= 8; p += 8, n -= 8) compress(load_le(p, 8));
  for (std::size_t i = 0; i < n; ++i) tail_[i] = p[i];
  tail_length_ = n;
}

template <int C, int D>
void SipHasher<C, D>::write_u64(std::uint64_t value) {
  std::array<std::byte, 8> bytes;
  for (std::size_t i = 0; i < 8; ++i) bytes[i] = std::byte(value >> (8 * i));
  write(bytes);
}

template <int C, int D>
void SipHasher<C, D>::write_words(std::span<const std::uint64_t> words) {
  // With a partial block pending, each word straddles two blocks: after 3 pending bytes, 5 bytes
  // of the word complete the block and 3 wait again.
  if (tail_length_ != 0) {
    for (std::uint64_t word : words) write_u64(word);
    return;
  }
  length_ += 8 * words.size();
  // A local state: the words could alias it, which would keep it out of registers.
  std::array<std::uint64_t, 4> v = v_;
  for (std::uint64_t word : words) {
    v[3] ^= word;
    for (int i = 0; i < C; ++i) round(v);
    v[0] ^= word;
  }
  v_ = v;
}

template <int C, int D>
std::uint64_t SipHasher<C, D>::finish() const {
  SipHasher copy = *this;
  // At most 7 bytes are pending, which leaves the top byte free for the total length modulo 256.
  // The three bytes 01 02 03 alone give 0x0300000000030201.
  const std::uint64_t last = load_le(tail_.data(), tail_length_) | (length_ << 56);
  copy.compress(last);
  copy.v_[2] ^= 0xff;
  for (int i = 0; i < D; ++i) round(copy.v_);
  return copy.v_[0] ^ copy.v_[1] ^ copy.v_[2] ^ copy.v_[3];
}

template class SipHasher<1, 3>;
template class SipHasher<2, 4>;

std::uint64_t siphash13(std::span<const std::byte> bytes) {
  SipHasher13 hasher;
  hasher.write(bytes);
  return hasher.finish();
}

}  // namespace tavrel_core::siphash
