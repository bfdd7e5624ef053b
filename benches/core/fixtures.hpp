#pragma once
// Inputs of the benchmarks: channels of noise, slot images made of them, an 8-bit picture
// for the codecs and its PNG file, and a temporary folder of the benchmark's own.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "tavrel_core/slot_image.hpp"
#include "tavrel_core/values.hpp"

namespace tavrel_benches {

using tavrel_core::Size;
using tavrel_core::SlotImage;

// Samples spread evenly over [low, high), the same for the same seed.
std::vector<float> noise(std::uint64_t count, std::uint64_t seed, float low = 0.05f, float high = 1.0f);
tavrel_core::TransientBuffer::Memory noise_channel(Size size, std::uint64_t seed);
SlotImage gray_noise(Size size, std::uint64_t seed);
SlotImage rgba_noise(Size size, std::uint64_t seed);

// Smooth shapes with a little grain, `channels` bytes per pixel: compresses like a photograph
// rather than like noise or a flat colour.
std::vector<std::uint8_t> picture(Size size, int channels);

// The bytes as the whole file; false where it could not be written.
bool save_file(const std::filesystem::path& path, const void* data, std::size_t length);
// Three bytes a pixel (a `picture` of 3 channels) as an 8-bit RGB PNG at the encoder's defaults.
bool write_rgb_png(const std::filesystem::path& path, Size size, const std::vector<std::uint8_t>& rgb);
// Four bytes a pixel (a `picture` of 4 channels) widened to 16 bits with grain in the low byte,
// as a 16-bit RGBA PNG at the encoder's defaults.
bool write_rgba16_png(const std::filesystem::path& path, Size size, const std::vector<std::uint8_t>& rgba);
// The same two files as image tools write them: the same pixel data beside gAMA, cHRM, pHYs,
// bKGD and two tEXt chunks.
bool write_rgb_png_as_tools_do(const std::filesystem::path& path, Size size, const std::vector<std::uint8_t>& rgb);
bool write_rgba16_png_as_tools_do(const std::filesystem::path& path, Size size, const std::vector<std::uint8_t>& rgba);

class TempFolder {
 public:
  TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  ~TempFolder();
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace tavrel_benches
