#pragma once
// Draws a DrawList with SDL's 2D renderer: images become textures (uploaded again when the
// asset changes), texts are rendered once per content and reused while they stay on screen.

#include <SDL.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>
#include <unordered_map>

#include "shell/asset_server.hpp"
#include "shell/draw_list.hpp"

typedef struct _TTF_Font TTF_Font;

namespace shell {

class SdlRenderer {
 public:
  // Needs TTF_Init to have been called; does not own the renderer.
  explicit SdlRenderer(SDL_Renderer* renderer);
  ~SdlRenderer();
  SdlRenderer(const SdlRenderer&) = delete;
  SdlRenderer& operator=(const SdlRenderer&) = delete;

  void draw(const DrawList& list, const AssetServer& assets);
  std::size_t cached_texts() const { return texts_.size(); }

 private:
  struct Texture {
    std::uint64_t version = 0;
    SDL_Texture* texture = nullptr;
  };
  struct TextTexture {
    SDL_Texture* texture = nullptr;
    int width = 0;
    int height = 0;
    std::uint64_t used = 0;
  };
  using TextKey = std::tuple<std::uint64_t, int, std::string>;

  SDL_Texture* image_texture(std::uint64_t id, const Assets<Image>& images);
  TTF_Font* font(const Handle<Font>& handle, int size, const Assets<Font>& fonts);
  const TextTexture* text_texture(const TextSection& section, int size, const Assets<Font>& fonts,
                                  std::string_view text);
  void draw_sprite(const SpriteDraw& s, const Assets<Image>& images);
  void draw_text(const TextDraw& t, const Assets<Font>& fonts);
  void evict();

  SDL_Renderer* renderer_;
  std::unordered_map<std::uint64_t, Texture> textures_;
  struct OpenFont {
    TTF_Font* font = nullptr;
    std::shared_ptr<const std::vector<std::uint8_t>> data;  // SDL_ttf reads from it while open
  };
  std::map<std::pair<std::uint64_t, int>, OpenFont> fonts_;
  std::map<TextKey, TextTexture, std::less<>> texts_;
  std::uint64_t frame_ = 0;
};

}  // namespace shell
