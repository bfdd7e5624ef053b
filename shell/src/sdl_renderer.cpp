/*
 * Paints a draw list through SDL: world items in list order, then UI text on top. Image textures,
 * rendered text and opened fonts are cached between frames. An image texture lasts while its image
 * is in the store and is rebuilt when the version changes. Rendered text is stamped with the frame
 * counter and destroyed after the first frame that does not use it, while fonts stay open until
 * the renderer object goes.
 */
#include "shell/sdl_renderer.hpp"

#include <SDL_ttf.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace shell {
namespace {

// Pixels of images that hold linear colour are stored for display as sRGB.
std::uint8_t linear_to_srgb_byte(std::uint8_t v) {
  // Built once, on the first call. As an example, linear 128 is about 0.502, which the curve takes
  // to about 0.737 and so to byte 188.
  static const auto table = [] {
    std::array<std::uint8_t, 256> t{};
    for (int i = 0; i < 256; ++i) {
      const double l = i / 255.0;
      const double s = l <= 0.0031308 ? l * 12.92 : 1.055 * std::pow(l, 1.0 / 2.4) - 0.055;
      t[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(std::lround(std::clamp(s, 0.0, 1.0) * 255.0));
    }
    return t;
  }();
  return table[v];
}

}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer) : renderer_(renderer) {}

// Does not destroy the SDL renderer, which must outlive this object, as must SDL_ttf: destroying
// an SDL renderer frees its textures, and these calls would then free them again.
SdlRenderer::~SdlRenderer() {
  for (auto& [id, t] : textures_) SDL_DestroyTexture(t.texture);
  for (auto& [key, t] : texts_) SDL_DestroyTexture(t.texture);
  for (auto& [key, f] : fonts_) TTF_CloseFont(f.font);
}

// Gives null for an image that is missing or has no area, and otherwise reuses the cached texture
// until the store's version differs.
SDL_Texture* SdlRenderer::image_texture(std::uint64_t id, const Assets<Image>& images) {
  const Image* image = images.get(id);
  if (!image || image->width == 0 || image->height == 0) return nullptr;
  const std::uint64_t version = images.version(id);
  auto& slot = textures_[id];
  if (slot.texture && slot.version == version) return slot.texture;
  if (slot.texture) SDL_DestroyTexture(slot.texture);
  // Emptied before the new texture is made, so a failure leaves no pointer to the destroyed one
  // and the next draw tries again.
  slot = {};
  std::vector<std::uint8_t> converted;
  const std::uint8_t* pixels = image->rgba.data();
  if (image->color_space == ColorSpace::Linear) {
    converted = image->rgba;
    for (std::size_t i = 0; i < converted.size(); ++i) {
      // Every fourth byte is alpha, which is not a colour value and stays as it is.
      if (i % 4 != 3) converted[i] = linear_to_srgb_byte(converted[i]);
    }
    pixels = converted.data();
  }
  // SDL names this format by its packed 32-bit value. On a little-endian machine the bytes in
  // memory are R, G, B, A, as the image stores them.
  SDL_Texture* texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC,
                                           static_cast<int>(image->width), static_cast<int>(image->height));
  if (!texture) {
    spdlog::error("Could not make a texture: {}", SDL_GetError());
    return nullptr;
  }
  SDL_UpdateTexture(texture, nullptr, pixels, static_cast<int>(image->width * 4));
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  slot = {version, texture};
  return texture;
}

TTF_Font* SdlRenderer::font(const Handle<Font>& handle, int size, const Assets<Font>& fonts) {
  const auto key = std::pair(handle.id(), size);
  if (auto it = fonts_.find(key); it != fonts_.end()) return it->second.font;
  const Font* f = fonts.get(handle);
  TTF_Font* opened = nullptr;
  if (f) {
    SDL_RWops* rw = SDL_RWFromConstMem(f->data->data(), static_cast<int>(f->data->size()));
    // The 1 hands the stream to SDL_ttf, which closes it with the font.
    opened = TTF_OpenFontRW(rw, 1, size);
    if (!opened) spdlog::error("Could not open the font \"{}\": {}", f->path, TTF_GetError());
  }
  // The font's bytes are stored beside it because SDL_ttf goes on reading them from memory while
  // the font is open.
  if (opened) fonts_.emplace(key, OpenFont{opened, f->data});  // one not loaded yet is tried again
  return opened;
}

// draw_text holds the returned pointers while it adds further entries, so texts_ must be a
// container whose elements do not move on insertion.
const SdlRenderer::TextTexture* SdlRenderer::text_texture(const TextSection& section, int size,
                                                          const Assets<Font>& fonts,
                                                          std::string_view text) {
  TextKey key{section.style.font.id(), size, std::string(text)};
  if (auto it = texts_.find(key); it != texts_.end()) {
    // Marks the entry as used in this frame, which spares it from evict.
    it->second.used = frame_;
    return &it->second;
  }
  TTF_Font* f = font(section.style.font, size, fonts);
  if (!f) return nullptr;
  // Rendered white; the section's colour is applied when drawing, so colour changes reuse it.
  SDL_Surface* surface = TTF_RenderUTF8_Blended(f, std::get<2>(key).c_str(), SDL_Color{255, 255, 255, 255});
  if (!surface) return nullptr;
  SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, surface);
  TextTexture t{texture, surface->w, surface->h, frame_};
  SDL_FreeSurface(surface);
  if (!texture) return nullptr;
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  return &texts_.emplace(std::move(key), t).first->second;
}

void SdlRenderer::draw_sprite(const SpriteDraw& s, const Assets<Image>& images) {
  SDL_Texture* texture = image_texture(s.image, images);
  if (!texture) return;  // not loaded (yet): nothing to show
  // Tint and alpha are state of the texture, which sprites with the same image share, so they are
  // set before each copy.
  SDL_SetTextureColorMod(texture, to_byte(s.tint.r), to_byte(s.tint.g), to_byte(s.tint.b));
  SDL_SetTextureAlphaMod(texture, to_byte(s.tint.a));
  // A negative size means mirrored: -32 by 16 is drawn 32 by 16, flipped left to right about the
  // same centre.
  const float w = std::abs(s.size.x);
  const float h = std::abs(s.size.y);
  const SDL_FRect dst{s.centre.x - w / 2.0f, s.centre.y - h / 2.0f, w, h};
  int flip = SDL_FLIP_NONE;
  if (s.size.x < 0.0f) flip |= SDL_FLIP_HORIZONTAL;
  if (s.size.y < 0.0f) flip |= SDL_FLIP_VERTICAL;
  // With no pivot given, SDL turns about the middle of dst. It takes the angle in degrees,
  // clockwise.
  SDL_RenderCopyExF(renderer_, texture, nullptr, &dst, s.angle, nullptr, static_cast<SDL_RendererFlip>(flip));
}

// Works in two passes: sections are first split into lines and measured, then drawn, since
// centring needs each line's width and the total height beforehand. A section continues on the
// line where the last one ended, and only a newline starts another.
void SdlRenderer::draw_text(const TextDraw& t, const Assets<Font>& fonts) {
  struct Run {
    const TextSection* section;
    const TextTexture* texture;
  };
  struct Line {
    std::vector<Run> runs;
    float width = 0.0f;
    float height = 0.0f;
  };
  std::vector<Line> lines(1);
  for (const auto& section : t.sections) {
    // Sizes are rounded to whole numbers, and anything that would round below 1 becomes 1.
    const int size = std::max(1, static_cast<int>(std::lround(section.style.font_size)));
    TTF_Font* f = font(section.style.font, size, fonts);
    if (!f) continue;
    const float skip = static_cast<float>(TTF_FontLineSkip(f));
    std::string_view rest = section.value;
    while (true) {
      const auto nl = rest.find('\n');
      const std::string_view piece = rest.substr(0, nl);
      Line& line = lines.back();
      // Done for empty pieces too, so blank lines take up space: "a\n\nb" gives three lines of
      // equal height. With mixed sizes the tallest font sets the line.
      line.height = std::max(line.height, skip);
      if (!piece.empty()) {
        if (const TextTexture* tex = text_texture(section, size, fonts, piece)) {
          line.runs.push_back({&section, tex});
          line.width += static_cast<float>(tex->width);
        }
      }
      if (nl == std::string_view::npos) break;
      rest = rest.substr(nl + 1);
      lines.emplace_back();
    }
  }
  float total_height = 0.0f;
  for (const auto& l : lines) total_height += l.height;
  // Line sizes are unscaled until here. Centred text 30 high at scale 2 starts 30 above the
  // position; with another anchor the position is the top left corner.
  float y = t.anchor == TextAnchor::Centre ? t.position.y - total_height * t.scale / 2.0f : t.position.y;
  for (const auto& line : lines) {
    float x = t.anchor == TextAnchor::Centre ? t.position.x - line.width * t.scale / 2.0f : t.position.x;
    for (const auto& run : line.runs) {
      // Runs with the same font, size and text share one texture, so the colour is set just before
      // each copy.
      const Color& c = run.section->style.color;
      SDL_SetTextureColorMod(run.texture->texture, to_byte(c.r), to_byte(c.g), to_byte(c.b));
      SDL_SetTextureAlphaMod(run.texture->texture, to_byte(c.a));
      const SDL_FRect dst{x, y, static_cast<float>(run.texture->width) * t.scale,
                          static_cast<float>(run.texture->height) * t.scale};
      SDL_RenderCopyF(renderer_, run.texture->texture, nullptr, &dst);
      x += dst.w;
    }
    y += line.height * t.scale;
  }
}

// Keeps changing text, such as a counter, from piling up textures. It must run after all text of
// the frame is drawn, or entries still needed would go.
void SdlRenderer::evict() {
  std::erase_if(texts_, [this](auto& kv) {
    if (kv.second.used == frame_) return false;
    SDL_DestroyTexture(kv.second.texture);
    return true;
  });
}

void SdlRenderer::draw(const DrawList& list, const AssetServer& assets) {
  // Advanced before anything is drawn, so the stamps set below match the comparison in evict.
  ++frame_;
  // Textures of images that are gone from the store go with them.
  std::erase_if(textures_, [&](auto& kv) {
    if (assets.images().contains(kv.first)) return false;
    SDL_DestroyTexture(kv.second.texture);
    return true;
  });
  SDL_SetRenderDrawColor(renderer_, to_byte(list.clear.r), to_byte(list.clear.g), to_byte(list.clear.b),
                         to_byte(list.clear.a));
  SDL_RenderClear(renderer_);
  for (const auto& item : list.world) {
    if (const auto* s = std::get_if<SpriteDraw>(&item.what)) {
      draw_sprite(*s, assets.images());
    } else {
      draw_text(std::get<TextDraw>(item.what), assets.fonts());
    }
  }
  for (const auto& t : list.ui) draw_text(t, assets.fonts());
  evict();
  SDL_RenderPresent(renderer_);
}

}  // namespace shell
