/*
 * Drawing goes through a short-lived DrawingContext limited to the clip rectangle, while measuring
 * asks the standard font or, without one, counts fixed cells.
 */
#include "platform/window_system/windows/chrome_text.h"

#include "platform/window_system/drawing/context.h"

namespace zor::window_system {
namespace {

// Without fonts on the machine the text is left out, but still takes its room.
constexpr int fallback_width = 7;
constexpr int fallback_height = 13;

}  // namespace

void write_chrome_text(Surface& surface, int x, int y, std::string_view text, Pixel colour,
                       const PixelRect& clip) {
  if (text.empty() || clip.empty()) return;
  DrawingContext context(surface, {0, 0}, clip);
  context.set_background_mode(BackgroundMode::transparent);
  context.set_text_colour(colour);
  context.text({x, y}, text);
}

std::string chrome_label(std::string_view text) {
  std::string label;
  for (std::size_t i = 0; i < text.size() && text[i] != '\t'; ++i) {
    // An "&" is dropped unless another "&" follows it or it ends the text, so a pair leaves one:
    // in "A && &B" the first is kept, the second and third go, and "A & B" remains.
    if (text[i] == '&' && i + 1 < text.size() && text[i + 1] != '&') continue;
    label += text[i];
  }
  return label;
}

int chrome_text_width(std::string_view text) {
  const auto& font = Font::standard();
  return font ? font->extent(text).width : fallback_width * static_cast<int>(text.size());
}

int chrome_text_height() {
  const auto& font = Font::standard();
  return font ? font->metrics().height : fallback_height;
}

}  // namespace zor::window_system
