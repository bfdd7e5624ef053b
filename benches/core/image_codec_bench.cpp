// Image files: decoding a 4096² RGB PNG and a JPEG of the same picture, and an RGBA TGA
// (run-length encoded, as we write them), and saving a 4096² RGBA image as PNG through the
// `Write` kind (8-bit conversion included).

#include <spng.h>
#include <turbojpeg.h>

#include <cstdlib>
#include <fstream>

#include "figures.hpp"
#include "fixtures.hpp"
#include "image_files/image_files.hpp"
#include "node/process_context.hpp"

namespace tavrel_benches {
namespace {

constexpr Size side{4096, 4096};

bool save(const std::filesystem::path& path, const void* data, std::size_t length) {
  std::ofstream out(path, std::ios::binary);
  out.write(static_cast<const char*>(data), static_cast<std::streamsize>(length));
  return static_cast<bool>(out);
}

bool write_rgb_png(const std::filesystem::path& path, const std::vector<std::uint8_t>& rgb) {
  spng_ctx* ctx = spng_ctx_new(SPNG_CTX_ENCODER);
  spng_set_option(ctx, SPNG_ENCODE_TO_BUFFER, 1);
  spng_ihdr ihdr{};
  ihdr.width = side.width;
  ihdr.height = side.height;
  ihdr.bit_depth = 8;
  ihdr.color_type = SPNG_COLOR_TYPE_TRUECOLOR;
  spng_set_ihdr(ctx, &ihdr);
  bool ok = spng_encode_image(ctx, rgb.data(), rgb.size(), SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE) == 0;
  std::size_t length = 0;
  int rc = 0;
  void* png = ok ? spng_get_png_buffer(ctx, &length, &rc) : nullptr;
  ok = png != nullptr && save(path, png, length);
  std::free(png);
  spng_ctx_free(ctx);
  return ok;
}

bool write_rgb_jpeg(const std::filesystem::path& path, const std::vector<std::uint8_t>& rgb) {
  tjhandle handle = tjInitCompress();
  unsigned char* jpeg = nullptr;
  unsigned long length = 0;
  bool ok = tjCompress2(handle, rgb.data(), static_cast<int>(side.width), 0, static_cast<int>(side.height), TJPF_RGB,
                        &jpeg, &length, TJSAMP_420, 90, 0) == 0;
  ok = ok && save(path, jpeg, length);
  tjFree(jpeg);
  tjDestroy(handle);
  return ok;
}

void decode(benchmark::State& state, const char* file,
            bool (*write)(const std::filesystem::path&, const std::vector<std::uint8_t>&)) {
  TempFolder folder;
  const auto path = folder.path() / file;
  if (!write(path, picture(side, 3))) {
    state.SkipWithError("could not write the picture");
    return;
  }
  for (auto _ : state) {
    auto image = image_files::decode_image_file(path);
    if (!image) {
      state.SkipWithError("decode failed");
      break;
    }
    benchmark::DoNotOptimize(image);
  }
  report(state, {static_cast<double>(side.pixel_count()), "MP/s"});
}

bool write_rgba_tga(const std::filesystem::path& path, const std::vector<std::uint8_t>&) {
  return static_cast<bool>(image_files::write_rgba8_file(path, {side.width, side.height}, picture(side, 4)));
}

void BM_DecodePngRgb(benchmark::State& state) { decode(state, "picture.png", write_rgb_png); }
BENCHMARK(BM_DecodePngRgb)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DecodeJpegRgb(benchmark::State& state) { decode(state, "picture.jpg", write_rgb_jpeg); }
BENCHMARK(BM_DecodeJpegRgb)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DecodeTgaRgba(benchmark::State& state) { decode(state, "picture.tga", write_rgba_tga); }
BENCHMARK(BM_DecodeTgaRgba)->Unit(benchmark::kMillisecond)->UseRealTime();

// The picture as four float channels.
SlotImage rgba_picture() {
  const std::vector<std::uint8_t> bytes = picture(side, 4);
  std::vector<tavrel_core::TransientBuffer::Memory> channels(4, {side.width, side.height, {}});
  for (auto& c : channels) c.samples.resize(side.pixel_count());
  for (std::size_t i = 0; i < side.pixel_count(); ++i) {
    for (std::size_t c = 0; c < 4; ++c) channels[c].samples[i] = static_cast<float>(bytes[4 * i + c]) / 255.0f;
  }
  return *SlotImage::from_rgba(std::move(channels));
}

void BM_WritePngRgba(benchmark::State& state) {
  TempFolder folder;
  const auto path = folder.path() / "out.png";
  const std::vector<tavrel_core::SharedSlotData> inputs = {std::make_shared<const tavrel_core::SlotData>(
      tavrel_core::SlotData{rgba_picture(), tavrel_core::NodeId{1}, tavrel_core::SlotId{0}})};
  const tavrel_core::Node node = tavrel_core::Node::with_id(tavrel_core::NodeType::Write{path}, tavrel_core::NodeId{1});
  const tavrel_core::node::node_type::Processor processor;
  const tavrel_core::node::node_type::ProcessContext context{node, inputs, {}, {}, processor};
  for (auto _ : state) {
    auto out = node.node_type.as<tavrel_core::NodeType::Write>()->process(context);
    if (!out) {
      state.SkipWithError("write failed");
      break;
    }
  }
  report(state, {static_cast<double>(side.pixel_count()), "MP/s"});
}
BENCHMARK(BM_WritePngRgba)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace tavrel_benches
