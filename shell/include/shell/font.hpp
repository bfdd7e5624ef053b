#pragma once
// A TrueType font asset: the file's bytes, opened at each size by the renderer.

#include <cstdint>
#include <expected>
#include <memory>
#include <string>
#include <vector>

namespace shell {

struct Font {
  std::string path;
  std::shared_ptr<const std::vector<std::uint8_t>> data;

  // Checks the file's signature (TrueType, OpenType or a collection).
  static std::expected<Font, std::string> from_bytes(std::string path, std::vector<std::uint8_t> bytes);
};

}  // namespace shell
