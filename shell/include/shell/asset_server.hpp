#pragma once
// Loads images and fonts by path from the assets folder. The same path always gives the same
// handle; a file that fails to load is logged once and its handle stays empty.

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include "shell/assets.hpp"
#include "shell/font.hpp"
#include "shell/image.hpp"

namespace shell {

class AssetServer {
 public:
  explicit AssetServer(std::filesystem::path root);

  // "assets" next to the executable when that folder exists, else in the working directory.
  static std::filesystem::path default_root();

  Handle<Image> load_image(std::string_view path);
  Handle<Font> load_font(std::string_view path);

  Assets<Image>& images() { return images_; }
  const Assets<Image>& images() const { return images_; }
  Assets<Font>& fonts() { return fonts_; }
  const Assets<Font>& fonts() const { return fonts_; }
  const std::filesystem::path& root() const { return root_; }

 private:
  std::filesystem::path root_;
  Assets<Image> images_{Image::white()};
  Assets<Font> fonts_;
  std::map<std::string, Handle<Image>, std::less<>> image_paths_;
  std::map<std::string, Handle<Font>, std::less<>> font_paths_;
};

}  // namespace shell
