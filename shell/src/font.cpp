/*
 * Accepts raw bytes as a font if they open with a known signature, and keeps them undecoded in a
 * shared, read-only buffer.
 */
#include "shell/font.hpp"

#include <cstring>

namespace shell {

std::expected<Font, std::string> Font::from_bytes(std::string path, std::vector<std::uint8_t> bytes) {
  static constexpr unsigned char kSignatures[][4] = {
      {0x00, 0x01, 0x00, 0x00}, {'t', 'r', 'u', 'e'}, {'O', 'T', 'T', 'O'}, {'t', 't', 'c', 'f'}};
  bool known = false;
  for (const auto& sig : kSignatures) {
    // The size test comes first, so memcmp never reads past a short buffer.
    known = known || (bytes.size() >= 12 && std::memcmp(bytes.data(), sig, 4) == 0);
  }
  if (!known) return std::unexpected(std::string("not a TrueType font"));
  return Font{std::move(path), std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes))};
}

}  // namespace shell
