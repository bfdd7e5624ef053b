// Decodes one image file and writes what came out, for checks against other decoders:
// "WIDTH HEIGHT CHANNELS\n" and the pixels, or the error on standard error (exit code 1).

#include <cstdio>
#include <filesystem>

#include "image_files/image_files.hpp"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s IMAGE OUTPUT\n", argv[0]);
    return 2;
  }
  auto image = image_files::decode_image_file(argv[1]);
  if (!image) {
    std::fprintf(stderr, "%s\n", image.error().message.c_str());
    return 1;
  }
  std::FILE* out = std::fopen(argv[2], "wb");
  if (!out) return 2;
  std::fprintf(out, "%u %u %u\n", image->size.width, image->size.height, unsigned{image->channels});
  const bool written = std::fwrite(image->pixels.data(), 1, image->pixels.size(), out) == image->pixels.size();
  return std::fclose(out) == 0 && written ? 0 : 2;
}
