// Drawing contexts: everything that draws in the window system draws through one. A context
// writes either into a window's surface, at an origin and within a visible area that the window
// layer gives, or into a bitmap. It holds a pen, a brush, a font, text and background colours, a
// mix and a clip rectangle, and draws lines, areas, text and block transfers by these rules:
//
// - A segment from a to b sets the pixels of its path from a up to but not including b; a
//   zero-length segment, an empty box and a figure of no points set nothing.
// - An area sets the pixels whose centres lie inside it, so a box (l, t, r, b) covers
//   l <= x < r, t <= y < b; a polygon's inside is the even-odd one; a 1-pixel outline of a box is
//   the border of the area it covers.
// - Coordinates are taken whole, however large or negative, and clipped as the pixels are set.
//   Areas are filled a span at a time.
// - A colour counts by its low 24 bits, so one marked as relative to a palette is its own red,
//   green and blue.
// - A one-bit source on a colour destination gives 1 the destination's background colour and 0 its
//   text colour; a colour source on a one-bit destination gives 1 where a pixel equals the
//   source's background colour.
//
//   DrawingContext window(surface, {4, 22}, {4, 22, 204, 122});
//   window.select_pen(Pen::solid(colour_of(255, 0, 0)));
//   window.polyline(std::array{PixelPoint{10, 10}, PixelPoint{50, 10}});  // x 10 to 49 of row 10
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string_view>
#include <utility>

#include "platform/window_system/drawing/attributes.h"
#include "platform/window_system/drawing/bitmaps/bitmap.h"
#include "platform/window_system/drawing/text/font.h"
#include "platform/window_system/surface/surface.h"

namespace zor::window_system {

inline constexpr Pixel black = colour_of(0, 0, 0);
inline constexpr Pixel white = colour_of(255, 255, 255);

class DrawingContext {
 public:
  /// A context on a window's pixels. Point (0, 0) of the context lies at `origin` of the surface;
  /// nothing outside `visible` (surface coordinates) is drawn. The surface must outlive the
  /// context.
  DrawingContext(Surface& surface, PixelPoint origin, PixelRect visible);
  /// A context on a bitmap; without one it holds a one-bit bitmap of 1 x 1 until another is
  /// selected, as a new context on no window does.
  explicit DrawingContext(BitmapHandle bitmap = {});

  /// Whether the context draws into a bitmap, into which `select_bitmap` can put another.
  [[nodiscard]] bool on_bitmap() const { return surface_ == nullptr; }
  /// The bitmap drawn into; null on a window.
  [[nodiscard]] const BitmapHandle& bitmap() const { return bitmap_; }
  /// Puts `bitmap` in the place of the one drawn into and gives back that one; a context on a
  /// window, or a null bitmap, changes nothing and gives null.
  BitmapHandle select_bitmap(BitmapHandle bitmap);
  /// Whether the pixels drawn into are one-bit.
  [[nodiscard]] bool is_mono() const;
  /// The area that can be drawn into, in the context's coordinates, before the clip rectangle.
  [[nodiscard]] PixelRect drawable() const;

  // The attributes. Each setter gives back what it replaced.
  Pen select_pen(Pen pen) { return std::exchange(pen_, pen); }
  Brush select_brush(Brush brush) { return std::exchange(brush_, std::move(brush)); }
  /// Without a font the context writes in `Font::standard()`.
  std::optional<Font> select_font(std::optional<Font> font) {
    return std::exchange(font_, std::move(font));
  }
  Pixel set_text_colour(Pixel colour) { return std::exchange(text_colour_, colour); }
  Pixel set_background_colour(Pixel colour) { return std::exchange(background_colour_, colour); }
  BackgroundMode set_background_mode(BackgroundMode mode) {
    return std::exchange(background_mode_, mode);
  }
  Mix set_mix(Mix mix) { return std::exchange(mix_, mix); }
  StretchMode set_stretch_mode(StretchMode mode) { return std::exchange(stretch_mode_, mode); }
  /// Nothing outside `clip` (the context's coordinates) is drawn; none lifts the limit.
  std::optional<PixelRect> set_clip(std::optional<PixelRect> clip) {
    return std::exchange(clip_, clip);
  }

  [[nodiscard]] const Pen& pen() const { return pen_; }
  [[nodiscard]] const Brush& brush() const { return brush_; }
  [[nodiscard]] const std::optional<Font>& font() const { return font_; }
  /// The font text is written in: the selected one, else the standard one (none when the machine
  /// has no fonts).
  [[nodiscard]] const std::optional<Font>& font_in_use() const;
  [[nodiscard]] Pixel text_colour() const { return text_colour_; }
  [[nodiscard]] Pixel background_colour() const { return background_colour_; }
  [[nodiscard]] BackgroundMode background_mode() const { return background_mode_; }
  [[nodiscard]] Mix mix() const { return mix_; }
  [[nodiscard]] StretchMode stretch_mode() const { return stretch_mode_; }
  [[nodiscard]] const std::optional<PixelRect>& clip() const { return clip_; }

  // Figures, drawn with the pen and the brush under the mix.
  /// Segments from each point to the next with the pen; the last point is not set.
  void polyline(std::span<const PixelPoint> points);
  /// The even-odd inside of the closed ring with the brush, then its outline with the pen.
  void polygon(std::span<const PixelPoint> points);
  /// The box with the brush and its outline with the pen: with a pen the brush fills what is
  /// within the outline, without one the whole box.
  void rectangle(const PixelRect& given);
  /// The ellipse within `given`, as `rectangle`.
  void ellipse(const PixelRect& given);
  /// Sets one pixel to `colour`, whatever the mix.
  void set_pixel(PixelPoint point, Pixel colour);
  /// Fills the box with `brush`, whatever the mix.
  void fill_rectangle(const PixelRect& box, const Brush& brush);
  /// Inverts every other pixel of the box's border, so that a second call takes it away.
  void focus_frame(const PixelRect& given);

  // Block transfers. An operation that reads no source may be given none.
  /// Combines the box with the brush: `black`, `white`, `brush_copy` or any other that reads no
  /// source.
  void brush_block(const PixelRect& box, BlockOperation operation);
  /// Combines the box with the source's pixels from `source_at` on. The source may be this
  /// context; overlapping areas are read before they are written.
  void copy_block(const PixelRect& box, const DrawingContext& source, PixelPoint source_at,
                  BlockOperation operation);
  /// What `copy_block` of the one-bit `mask` with `source_and` under the text and background
  /// colours `first`, then with `source_or` under `second`, leaves, in one pass over the pixels.
  /// False, with nothing done, unless this context has colour pixels and `mask` one bit.
  bool mask_block(const PixelRect& box, const DrawingContext& mask, PixelPoint source_at,
                  std::array<Pixel, 2> first, std::array<Pixel, 2> second);
  /// As `copy_block`, the source area scaled to the box, each pixel taking the source pixel
  /// nearest to its centre.
  void stretch_block(const PixelRect& box, const DrawingContext& source,
                     const PixelRect& source_area, BlockOperation operation);

  // Text in the font in use, with its cell's top left corner at `at`.
  /// Writes the text in the text colour; in the opaque mode its cells are first filled with the
  /// background colour.
  void text(PixelPoint at, std::string_view text);
  /// Fills `box` with the background colour, then writes the text clipped to the box.
  void text_in_box(PixelPoint at, const PixelRect& box, std::string_view text);
  [[nodiscard]] TextExtent text_extent(std::string_view text) const;

 private:
  friend class ContextAccess;

  Surface* surface_ = nullptr;
  PixelPoint origin_;
  PixelRect visible_;
  BitmapHandle bitmap_;
  Pen pen_ = Pen::solid(black);
  Brush brush_ = Brush::solid(white);
  std::optional<Font> font_;
  Pixel text_colour_ = black;
  Pixel background_colour_ = white;
  BackgroundMode background_mode_ = BackgroundMode::opaque;
  Mix mix_ = Mix::copy_pen;
  StretchMode stretch_mode_ = StretchMode::black_on_white;
  std::optional<PixelRect> clip_;
};

}  // namespace zor::window_system
