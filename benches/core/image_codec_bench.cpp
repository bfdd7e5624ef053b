// Image files: decoding a 4096² RGB PNG and a JPEG of the same picture, and an RGBA TGA
// (run-length encoded, as we write them), into float channels, and saving a 4096² RGBA
// image as PNG through the `Write` kind (8-bit conversion included); the PNG and JPEG
// figures beside the peer's on the same files. The JPEG and a 16-bit RGBA PNG are also
// decoded in a process of their own, as a newly imported image is, beside the peers
// reading them as new processes. The PNGs are also decoded as image tools write them,
// with chunks beside the pixels, and the 8-bit one against its plain twin.

#include <turbojpeg.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include <fmt/format.h>

#include "figures.hpp"
#include "fixtures.hpp"
#include "image_files/image_files.hpp"
#include "node/process_context.hpp"
#include "peer.hpp"
#include "peer_tasks.hpp"
#include "shared/read_image.hpp"

namespace tavrel_benches {
namespace {

constexpr Size side{4096, 4096};

bool write_rgb_jpeg(const std::filesystem::path& path, Size size, const std::vector<std::uint8_t>& rgb) {
  tjhandle handle = tjInitCompress();
  unsigned char* jpeg = nullptr;
  unsigned long length = 0;
  bool ok = tjCompress2(handle, rgb.data(), static_cast<int>(size.width), 0, static_cast<int>(size.height), TJPF_RGB,
                        &jpeg, &length, TJSAMP_420, 90, 0) == 0;
  ok = ok && save_file(path, jpeg, length);
  tjFree(jpeg);
  tjDestroy(handle);
  return ok;
}

// Seconds of reading the file into the four float channels of the `Image` kind.
std::optional<double> read_seconds(const std::filesystem::path& path) {
  const auto start = std::chrono::steady_clock::now();
  auto image = tavrel_core::shared::read_image(path);
  if (!image) return std::nullopt;
  benchmark::DoNotOptimize(image);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Decoding into the four float channels the `Image` kind makes of a file, against the
// peer's full decode of the same file (its mean of every sample) when `peer` is set.
void decode(benchmark::State& state, const char* file,
            bool (*write)(const std::filesystem::path&, Size, const std::vector<std::uint8_t>&), bool peer) {
  TempFolder folder;
  const auto path = folder.path() / file;
  if (!write(path, side, picture(side, 3))) {
    state.SkipWithError("could not write the picture");
    return;
  }
  std::vector<double> runs;
  for (auto _ : state) {
    const auto seconds = read_seconds(path);
    if (!seconds) {
      state.SkipWithError("decode failed");
      break;
    }
    state.SetIterationTime(*seconds);
    runs.push_back(*seconds);
  }
  const Figure figure{static_cast<double>(side.pixel_count()), "MP/s"};
  const auto vips = peer ? vips_seconds(fmt::format("avg '{}'", path.string())) : std::nullopt;
  if (!vips) return report(state, figure);
  report(state, figure, {median(runs) / *vips, "of vips avg", Ratio::AtMost, 1.2});
}

// The same decoding in a new process (run_self, decode_file), against the peer's `command`
// on the file as a new process, round after round.
void decode_fresh(benchmark::State& state, const char* file,
                  bool (*write)(const std::filesystem::path&, Size, const std::vector<std::uint8_t>&), int channels,
                  const std::optional<std::string>& peer, const char* peer_arguments, const char* against,
                  double target) {
  TempFolder folder;
  const auto path = folder.path() / file;
  if (!write(path, side, picture(side, channels))) {
    state.SkipWithError("could not write the picture");
    return;
  }
  std::vector<double> ours;
  std::vector<double> theirs;
  for (auto _ : state) {
    const auto seconds = run_self(fmt::format("{} '{}'", decode_file_flag, path.string()), 1);
    if (!seconds) {
      state.SkipWithError("decode failed");
      return;
    }
    state.SetIterationTime((*seconds)[0]);
    ours.push_back((*seconds)[0]);
    if (!peer) continue;
    if (const auto peer_seconds =
            command_seconds(fmt::vformat(*peer + " " + peer_arguments, fmt::make_format_args(path.string())))) {
      theirs.push_back(*peer_seconds);
    }
  }
  const Figure figure{static_cast<double>(side.pixel_count()), "MP/s"};
  if (theirs.size() != ours.size()) return report(state, figure);
  report(state, figure, {median(ours) / median(theirs), against, Ratio::AtMost, target});
}

void BM_DecodeJpegRgbFreshProcess(benchmark::State& state) {
  decode_fresh(state, "picture.jpg", write_rgb_jpeg, 3, "vips", "avg '{}'", "of vips avg", 1.2);
}
BENCHMARK(BM_DecodeJpegRgbFreshProcess)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

void BM_DecodePng16RgbaFreshProcess(benchmark::State& state) {
  decode_fresh(state, "picture16.png", write_rgba16_png, 4, imagemagick(), "'{}' null:", "of ImageMagick", 1.0);
}
BENCHMARK(BM_DecodePng16RgbaFreshProcess)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

void BM_DecodePng16RgbaToolChunksFreshProcess(benchmark::State& state) {
  decode_fresh(state, "tools16.png", write_rgba16_png_as_tools_do, 4, imagemagick(), "'{}' null:", "of ImageMagick",
               1.0);
}
BENCHMARK(BM_DecodePng16RgbaToolChunksFreshProcess)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

bool write_rgba_tga(const std::filesystem::path& path, Size size, const std::vector<std::uint8_t>&) {
  return static_cast<bool>(image_files::write_rgba8_file(path, {size.width, size.height}, picture(size, 4)));
}

void BM_DecodePngRgb(benchmark::State& state) { decode(state, "picture.png", write_rgb_png, true); }
BENCHMARK(BM_DecodePngRgb)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

void BM_DecodePngRgbToolChunks(benchmark::State& state) { decode(state, "tools.png", write_rgb_png_as_tools_do, true); }
BENCHMARK(BM_DecodePngRgbToolChunks)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

// A PNG as image tools write it (write_rgb_png_as_tools_do) against its plain twin, the
// same pixel data without the extra chunks, decoded in turn, each first every other round.
void BM_DecodePngRgbToolChunksAgainstPlain(benchmark::State& state) {
  TempFolder folder;
  const auto tools = folder.path() / "tools.png";
  const auto plain = folder.path() / "plain.png";
  const auto rgb = picture(side, 3);
  if (!write_rgb_png_as_tools_do(tools, side, rgb) || !write_rgb_png(plain, side, rgb)) {
    state.SkipWithError("could not write the pictures");
    return;
  }
  std::vector<double> ours;
  std::vector<double> twins;
  for (auto _ : state) {
    const bool tools_first = ours.size() % 2 == 0;
    const auto first = read_seconds(tools_first ? tools : plain);
    const auto second = read_seconds(tools_first ? plain : tools);
    const auto seconds = tools_first ? first : second;
    const auto twin = tools_first ? second : first;
    if (!seconds || !twin) {
      state.SkipWithError("decode failed");
      return;
    }
    state.SetIterationTime(*seconds);
    ours.push_back(*seconds);
    twins.push_back(*twin);
  }
  report(state, {static_cast<double>(side.pixel_count()), "MP/s"},
         {median(ours) / median(twins), "of the plain file", Ratio::AtMost, 1.1});
}
BENCHMARK(BM_DecodePngRgbToolChunksAgainstPlain)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(6);

void BM_DecodeJpegRgb(benchmark::State& state) { decode(state, "picture.jpg", write_rgb_jpeg, true); }
BENCHMARK(BM_DecodeJpegRgb)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

void BM_DecodeTgaRgba(benchmark::State& state) { decode(state, "picture.tga", write_rgba_tga, false); }
BENCHMARK(BM_DecodeTgaRgba)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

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

// The picture in the peer's own uncompressed format, for it to read at no cost.
std::optional<std::filesystem::path> peer_picture(const std::filesystem::path& folder) {
  const auto raw = folder / "picture.raw";
  const auto native = folder / "picture.v";
  const std::vector<std::uint8_t> bytes = picture(side, 4);
  if (!save_file(raw, bytes.data(), bytes.size())) return std::nullopt;
  const std::string command = fmt::format("vips rawload '{}' '{}' {} {} 4 >/dev/null 2>&1", raw.string(),
                                          native.string(), side.width, side.height);
  if (std::system(command.c_str()) != 0) return std::nullopt;
  return native;
}

// Saving through the `Write` kind (the 8-bit conversion included) against the peer saving
// the same 8-bit picture as a PNG at its defaults; with `size`, the file sizes instead.
void write_png(benchmark::State& state, bool size) {
  TempFolder folder;
  const auto path = folder.path() / "out.png";
  const std::vector<tavrel_core::SharedSlotData> inputs = {std::make_shared<const tavrel_core::SlotData>(
      tavrel_core::SlotData{rgba_picture(), tavrel_core::NodeId{1}, tavrel_core::SlotId{0}})};
  const tavrel_core::Node node = tavrel_core::Node::with_id(tavrel_core::NodeType::Write{path}, tavrel_core::NodeId{1});
  const tavrel_core::node::node_type::Processor processor;
  const tavrel_core::node::node_type::ProcessContext context{node, inputs, {}, {}, processor};
  std::vector<double> runs;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    auto out = node.node_type.as<tavrel_core::NodeType::Write>()->process(context);
    if (!out) {
      state.SkipWithError("write failed");
      break;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(seconds);
    runs.push_back(seconds);
  }
  const auto native = peer_picture(folder.path());
  const auto peer_png = folder.path() / "peer.png";
  const auto vips =
      native ? vips_seconds(fmt::format("copy '{}' '{}'", native->string(), peer_png.string())) : std::nullopt;
  if (size) {
    const auto bytes = static_cast<double>(std::filesystem::file_size(path));
    const Figure figure{bytes * 1e-6, "MB", false};
    if (!vips) return report(state, figure);
    const auto peer_bytes = static_cast<double>(std::filesystem::file_size(peer_png));
    return report(state, figure, {bytes / peer_bytes, "of vips size", Ratio::AtMost, 1.1});
  }
  const Figure figure{static_cast<double>(side.pixel_count()), "MP/s"};
  if (!vips) return report(state, figure);
  report(state, figure, {median(runs) / *vips, "of vips copy", Ratio::AtMost, 1.0});
}

void BM_WritePngRgba(benchmark::State& state) { write_png(state, false); }
BENCHMARK(BM_WritePngRgba)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

void BM_WritePngRgbaFileSize(benchmark::State& state) { write_png(state, true); }
BENCHMARK(BM_WritePngRgbaFileSize)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

}  // namespace

int decode_file(const char* path) {
  const auto start = std::chrono::steady_clock::now();
  auto image = tavrel_core::shared::read_image(path);
  if (!image) return 1;
  std::printf("%.9f\n", std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  return 0;
}

}  // namespace tavrel_benches
