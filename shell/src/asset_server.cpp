/*
 * Loads images and fonts from files below one root folder and hands out one handle per path. The
 * handle is reserved and recorded under its path before the file is read, so a repeated request
 * returns the same handle without going to the disk again, even after a failure. Reading and
 * decoding happen inside the call; an error is logged, and the caller still gets the handle, with
 * nothing set in the store for it.
 */
#include "shell/asset_server.hpp"

#include <spdlog/spdlog.h>

#include <fstream>
#include <iterator>
#include <system_error>

namespace shell {
namespace {

std::expected<std::vector<std::uint8_t>, std::string> read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::unexpected(std::string("cannot open the file"));
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::unexpected(std::string("cannot read the file"));
  return bytes;
}

template <class T, class Decode>
Handle<T> load(std::string_view path, const std::filesystem::path& root, Assets<T>& store,
               std::map<std::string, Handle<T>, std::less<>>& known, Decode decode) {
  // Paths are compared as text, so "a.png" and "./a.png" get separate handles and are loaded
  // twice.
  if (auto it = known.find(path); it != known.end()) return it->second;
  Handle<T> handle = store.reserve();
  known.emplace(std::string(path), handle);
  auto bytes = read_file(root / path);
  if (!bytes) {
    spdlog::error("Failed to load asset \"{}\": {}", path, bytes.error());
    return handle;
  }
  auto loaded = decode(std::move(*bytes));
  if (!loaded) {
    spdlog::error("Failed to load asset \"{}\": {}", path, loaded.error());
    return handle;
  }
  store.set(handle, std::move(*loaded));
  return handle;
}

}  // namespace

AssetServer::AssetServer(std::filesystem::path root) : root_(std::move(root)) {}

std::filesystem::path AssetServer::default_root() {
  std::error_code ec;
  // The link names the running executable, so its neighbouring folder is found whatever the
  // working directory is. The fallback below is returned without checking that it exists.
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    auto beside = exe.parent_path() / "assets";
    if (std::filesystem::is_directory(beside, ec)) return beside;
  }
  return std::filesystem::current_path(ec) / "assets";
}

Handle<Image> AssetServer::load_image(std::string_view path) {
  if (auto it = image_paths_.find(path); it != image_paths_.end()) return it->second;
  Handle<Image> handle = images_.reserve();
  image_paths_.emplace(std::string(path), handle);
  auto loaded = load_image_file(root_ / path);
  if (!loaded) {
    spdlog::error("Failed to load asset \"{}\": {}", path, loaded.error());
  } else {
    images_.set(handle, std::move(*loaded));
  }
  return handle;
}

Handle<Font> AssetServer::load_font(std::string_view path) {
  return load(path, root_, fonts_, font_paths_, [path](std::vector<std::uint8_t> bytes) {
    return Font::from_bytes(std::string(path), std::move(bytes));
  });
}

}  // namespace shell
