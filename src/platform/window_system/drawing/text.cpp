// Writing text: each character's one-bit picture set in the text colour, the pen moving on by the
// character's advance along the base line.

#include <algorithm>
#include <cstdint>

#include "platform/window_system/drawing/context.h"
#include "platform/window_system/drawing/context_access.h"
#include "platform/window_system/drawing/raster.h"

namespace zor::window_system {
namespace {

/// Calls `place(glyph, left, top)` for each character of `text`, the cell's top left corner at
/// `at` and the glyph's first column and row at (`left`, `top`), in target pixels.
template <class Place>
void for_each_glyph(const Font& font, LongPoint at, std::string_view text, Place place) {
  std::int64_t pen = at.x;
  const std::int64_t base_line = at.y + font.metrics().ascent;
  for (const char character : text) {
    const Glyph& glyph = font.glyph(static_cast<unsigned char>(character));
    place(glyph, pen + glyph.left, base_line - glyph.top);
    pen += glyph.advance;
  }
}

/// Sets the glyphs' set bits within `limit` straight into the pixels of a writer that copies a
/// solid colour: the writer's span for each run would cost more than the run, which is mostly a
/// pixel or two long.
void set_glyph_pixels(const Font& font, LongPoint at, std::string_view text, const PixelRect& limit,
                      SpanWriter& out) {
  Pixel* const pixels = out.direct_pixels();
  const auto stride = static_cast<std::ptrdiff_t>(out.direct_stride());
  const Pixel value = out.direct_value();
  for_each_glyph(font, at, text, [&](const Glyph& glyph, std::int64_t left, std::int64_t top) {
    const MonoBitmap& bits = glyph.bits;
    // The glyph's columns and rows that lie within the limit, in its own terms.
    const auto first_column =
        static_cast<int>(std::clamp<std::int64_t>(limit.left - left, 0, bits.width()));
    const auto end_column =
        static_cast<int>(std::clamp<std::int64_t>(limit.right - left, 0, bits.width()));
    const auto first_row =
        static_cast<int>(std::clamp<std::int64_t>(limit.top - top, 0, bits.height()));
    const auto end_row =
        static_cast<int>(std::clamp<std::int64_t>(limit.bottom - top, 0, bits.height()));
    if (first_column >= end_column) return;
    int set_left = end_column, set_right = first_column, set_top = end_row, set_bottom = first_row;
    for (const GlyphRun& run : glyph.runs) {
      const int first = std::max(run.first, first_column);
      const int end = std::min(run.end, end_column);
      if (run.row < first_row || run.row >= end_row || end <= first) continue;
      std::fill_n(pixels + ((top + run.row) * stride + left + first), end - first, value);
      set_left = std::min(set_left, first);
      set_right = std::max(set_right, end);
      set_top = std::min(set_top, run.row);
      set_bottom = run.row + 1;
    }
    if (set_top < set_bottom)
      out.include({static_cast<int>(left + set_left), static_cast<int>(top + set_top),
                   static_cast<int>(left + set_right), static_cast<int>(top + set_bottom)});
  });
}

/// Sets the glyphs' set bits within `limit`, the cell's top left corner at `at` (target pixels).
void write_glyphs(const Font& font, LongPoint at, std::string_view text, const PixelRect& limit,
                  SpanWriter& out) {
  if (out.direct_pixels() != nullptr) {
    set_glyph_pixels(font, at, text, limit, out);
    return;
  }
  for_each_glyph(font, at, text, [&](const Glyph& glyph, std::int64_t left, std::int64_t top) {
    for (const GlyphRun& run : glyph.runs)
      write_span(top + run.row, left + run.first, left + run.end, limit, out);
  });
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
