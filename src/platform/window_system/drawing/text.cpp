// Writing text: each character's one-bit picture set in the text colour, the pen moving on by the
// character's advance along the base line.

#include <bit>
#include <cstdint>

#include "platform/window_system/drawing/context.h"
#include "platform/window_system/drawing/context_access.h"
#include "platform/window_system/drawing/raster.h"

namespace zor::window_system {
namespace {

/// Calls `emit(first, end)` for each run of set bits of row `y`, from the left, taking the row 32
/// bits at a time: a run that crosses from one word to the next comes as two that meet.
template <class Emit>
void for_each_run(const MonoBitmap& bits, int y, Emit emit) {
  const std::uint8_t* const row = bits.row(y);
  const auto row_bytes = static_cast<int>(bits.row_bytes());
  for (int base = 0; base < bits.width(); base += 32) {
    std::uint32_t word = 0;
    for (int i = 0; i < 4 && base / 8 + i < row_bytes; ++i)
      word |= std::uint32_t{row[base / 8 + i]} << (24 - 8 * i);
    if (const int used = bits.width() - base; used < 32) word &= ~std::uint32_t{0} << (32 - used);
    int at = 0;
    while (word != 0) {
      const int start = std::countl_zero(word);
      const int length = std::countl_one(word << start);
      emit(base + at + start, base + at + start + length);
      const int passed = start + length;
      at += passed;
      word = passed == 32 ? 0 : word << passed;
    }
  }
}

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
      for_each_run(bits, y, [&](int first, int end) {
        write_span(top + y, left + first, left + end, limit, out);
      });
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
