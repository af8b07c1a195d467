// Writing text: each character's one-bit picture set in the text colour, the pen moving on by the
// character's advance along the base line.

#include "platform/window_system/drawing/context.h"
#include "platform/window_system/drawing/context_access.h"
#include "platform/window_system/drawing/raster.h"

namespace zor::window_system {
namespace {

/// Sets the glyphs' set bits within `limit`, the cell's top left corner at `at` (target pixels).
void write_glyphs(const Font& font, LongPoint at, std::string_view text, const PixelRect& limit,
                  SpanWriter& out) {
  std::int64_t pen = at.x;
  const std::int64_t base_line = at.y + font.metrics().ascent;
  for (const char character : text) {
    const Glyph& glyph = font.glyph(static_cast<unsigned char>(character));
    const MonoBitmap& bits = glyph.bits;
    const std::int64_t left = pen + glyph.left;
    const std::int64_t top = base_line - glyph.top;
    for (int y = 0; y < bits.height(); ++y) {
      for (int x = 0; x < bits.width();) {
        if (!bits.at(x, y)) {
          ++x;
          continue;
        }
        const int run = x;
        while (x < bits.width() && bits.at(x, y))
          ++x;
        write_span(top + y, left + run, left + x, limit, out);
      }
    }
    pen += glyph.advance;
  }
}

}  // namespace

void DrawingContext::text(PixelPoint at, std::string_view text) {
  const std::optional<Font>& font = font_in_use();
  if (!font || text.empty()) return;
  const Target target = ContextAccess::target(*this);
  const LongPoint corner = ContextAccess::to_target(*this, at);
  if (background_mode_ == BackgroundMode::opaque) {
    const TextExtent extent = font->extent(text);
    SpanWriter cells(target, {.colour = background_colour_}, Mix::copy_pen);
    for (int y = 0; y < extent.height; ++y)
      write_span(corner.y + y, corner.x, corner.x + extent.width, target.limit, cells);
  }
  SpanWriter out(target, {.colour = text_colour_}, Mix::copy_pen);
  write_glyphs(*font, corner, text, target.limit, out);
}

void DrawingContext::text_in_box(PixelPoint at, const PixelRect& box, std::string_view text) {
  const Target target = ContextAccess::target(*this);
  const PixelRect area = ContextAccess::to_target(*this, box).intersected(target.limit);
  {
    SpanWriter cells(target, {.colour = background_colour_}, Mix::copy_pen);
    for (int y = area.top; y < area.bottom; ++y)
      cells.span(y, area.left, area.right);
  }
  const std::optional<Font>& font = font_in_use();
  if (!font || text.empty() || area.empty()) return;
  SpanWriter out(target, {.colour = text_colour_}, Mix::copy_pen);
  write_glyphs(*font, ContextAccess::to_target(*this, at), text, area, out);
}

TextExtent DrawingContext::text_extent(std::string_view text) const {
  const std::optional<Font>& font = font_in_use();
  return font ? font->extent(text) : TextExtent{};
}

}  // namespace zor::window_system
