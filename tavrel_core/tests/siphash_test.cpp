#include "siphash.hpp"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace tavrel_core::siphash {
namespace {

std::vector<std::byte> counting_bytes(std::size_t n) {
  std::vector<std::byte> bytes(n);
  for (std::size_t i = 0; i < n; ++i) bytes[i] = std::byte(i);
  return bytes;
}

std::span<const std::byte> text_bytes(std::string_view text) { return std::as_bytes(std::span(text)); }

// The reference vectors of the SipHash paper and its reference code: key 00..0f, message
// 00, 01, .. of each length.
TEST(SipHash, ReferenceVectors24) {
  const struct {
    std::size_t length;
    std::uint64_t hash;
  } cases[] = {
      {0, 0x726fdb47dd0e0e31}, {1, 0x74f839c593dc67fd}, {2, 0x0d6c8009d9a94f5a},  {3, 0x85676696d7fb7e2d},
      {4, 0xcf2794e0277187b7}, {5, 0x18765564cd99a68d}, {6, 0xcbc9466e58fee3ce},  {7, 0xab0200f58b01d137},
      {8, 0x93f5f5799a932462}, {9, 0x9e0082df0ba9e4b0}, {15, 0xa129ca6149be45e5},
  };
  for (const auto& c : cases) {
    SipHasher24 hasher(0x0706050403020100, 0x0f0e0d0c0b0a0908);
    hasher.write(counting_bytes(c.length));
    EXPECT_EQ(hasher.finish(), c.hash) << c.length;
  }
}

// SipHash-1-3 with the zero key, as the widely deployed string hash computes it.
TEST(SipHash, ZeroKey13) {
  const struct {
    std::vector<std::byte> bytes;
    std::uint64_t hash;
  } cases[] = {
      {counting_bytes(1), 0x68a914128e01e473},
      {{text_bytes("abc").begin(), text_bytes("abc").end()}, 0xc03bc3a0042630f2},
      {counting_bytes(15), 0xf30eb725bb91c9ea},
      {counting_bytes(64), 0x75e05fd5bbc870c6},
  };
  for (const auto& c : cases) EXPECT_EQ(siphash13(c.bytes), c.hash) << c.bytes.size();
}

TEST(SipHash, PiecewiseWritesHashLikeOneWrite) {
  const auto bytes = counting_bytes(64);
  for (std::size_t first : {0u, 1u, 5u, 8u, 13u, 64u}) {
    for (std::size_t second : {0u, 3u, 8u, 11u}) {
      if (first + second > bytes.size()) continue;
      SipHasher13 hasher;
      hasher.write(std::span(bytes).first(first));
      hasher.write(std::span(bytes).subspan(first, second));
      hasher.write(std::span(bytes).subspan(first + second));
      EXPECT_EQ(hasher.finish(), 0x75e05fd5bbc870c6u) << first << " " << second;
    }
  }
}

TEST(SipHash, WordsHashLikeTheirLittleEndianBytes) {
  // Counting bytes 0..63 after a lead of 0, 3 or 8 bytes: the words go straight into the
  // rounds only when no partial block is pending.
  const auto bytes = counting_bytes(64);
  for (std::size_t lead : {0u, 3u, 8u}) {
    std::vector<std::uint64_t> words;
    for (std::size_t at = lead; at + 8 <= bytes.size(); at += 8) {
      std::uint64_t word = 0;
      for (std::size_t b = 0; b < 8; ++b) word |= std::uint64_t(std::to_integer<std::uint8_t>(bytes[at + b])) << (8 * b);
      words.push_back(word);
    }
    SipHasher13 hasher;
    hasher.write(std::span(bytes).first(lead));
    hasher.write_words(words);
    hasher.write(std::span(bytes).subspan(lead + 8 * words.size()));
    EXPECT_EQ(hasher.finish(), 0x75e05fd5bbc870c6u) << lead;
  }
}

}  // namespace
}  // namespace tavrel_core::siphash
