// The outline rasterizer: makes the current character of a library, Type 1 or TrueType font into a one-bit
// bitmap or an outline record, whatever the back end, by driving the back end through a sink.
//
// One character is made in two calls. `ras_char_setup` lets the back end prepare the character
// and computes its metrics without drawing; `ras_make_bitmap` or `ras_make_outline` then allocates
// the record from the character cache and has the back end stream the outline into the scan
// converter or the outline builder.
//
//   Rasterizer raster(cache_pool);
//   if (raster.ras_char_setup(back_end, settings, metrics) == FontStatus::ok) {
//     auto [status, bitmap] = raster.ras_make_bitmap();
//   }
#pragma once

#include <optional>
#include <span>

#include "fonts/raster/character.h"
#include "fonts/raster/records.h"

namespace zor::fonts {

/// What the character transformation set-up decided for the current character.
struct RasterSettings {
  Technology technology = Technology::truetype;
  OutputForm output_form = OutputForm::bitmap;
  bool small_size = false;                // draw edge pixels (few pixels per em)
  bool winding_fill = false;              // fill by the non-zero winding rule, else even-odd
  bool mirrored = false;                  // the transformation mirrors
  std::int16_t rotation_class = 1;        // of the transformation: 1 upright, 3 half turn, 2 and 4
                                          // quarter turns, 0 other; negative when mirrored
  std::int32_t row_alignment = 32;        // bits a bitmap row is padded to: 8, 16 or 32
  std::int32_t requested_escapement = 0;  // 0 or less: the character's own
};

template <class Record>
struct Made {
  FontStatus status = FontStatus::ok;
  std::optional<Record> record;  // handed out with ok and with 607
};

/// Row bytes of a bitmap `width` pixels wide with rows padded to `alignment` bits: always one
/// column to spare beyond the width.
[[nodiscard]] constexpr std::int32_t row_bytes_for(std::int32_t width, std::int32_t alignment) {
  return (width / alignment + 1) * (alignment / 8);
}

/// Turns each row's transitions (one toggled bit where the fill changes) into even-odd spans, a
/// byte at a time, then ORs in the edge pixels when `edges` (row_count + 2 rows) is given.
void ras_fill_rows(std::span<std::uint8_t> rows, std::int32_t row_bytes, std::int32_t row_count,
                   std::span<std::uint8_t> edges);

/// ORs the rows of `part`, drawn on the same grid and window, into `into`.
void ras_or_part(BitmapRecord& into, const BitmapRecord& part);

class Rasterizer {
 public:
  explicit Rasterizer(MemoryPool& cache) : cache_(cache) {}

  /// Prepares the character that `back_end` has selected and computes its metrics into
  /// `metrics`. 950 for an output form the technology cannot give, 600 when the black area does
  /// not fit its 16-bit fields; statuses of the back end pass through.
  FontStatus ras_char_setup(CharacterMaker& back_end, const RasterSettings& settings,
                            GlyphMetrics& metrics);
  /// The bitmap of the character set up last. 600 when its rows would take more than 4194255
  /// bytes, 63 when the cache cannot hold it, 74 when an edge left the bitmap.
  [[nodiscard]] Made<BitmapRecord> ras_make_bitmap();
  /// The outline record of the character set up last; 93 when it does not fit.
  [[nodiscard]] Made<OutlineRecord> ras_make_outline();
  /// Streams the character into `sink` as its output form asks: lines only, or cubics for
  /// TrueType curves.
  FontStatus ras_drive_outline(fm_outline_sink& sink);

  [[nodiscard]] const fm_char_desc& desc() const { return desc_; }

 private:
  /// The escapement, origin and escapement units of the bitmap head, the black area placed by
  /// the offsets: the requested escapement centres a library character in it, and a part
  /// mirrored in place reflects the origin about the middle of the black box.
  void ras_glyph_origin(GlyphMetrics& kept) const;
  FontStatus ras_scan_part(BitmapRecord& record, std::span<std::uint8_t> edges);
  /// A library character part by part, each part's bitmap ORed into `record`.
  FontStatus ras_scan_compound(BitmapRecord& record, std::span<std::uint8_t> edges);
  FontStatus ras_drive_part(fm_outline_sink& sink, std::size_t part, std::int32_t dx,
                            std::int32_t dy);

  MemoryPool& cache_;
  CharacterMaker* back_end_ = nullptr;
  RasterSettings settings_;
  fm_char_desc desc_;
  AxisGrid grid_x_, grid_y_;
  std::int32_t x_offset_ = 0, y_offset_ = 0;
  GlyphMetrics kept_;
};

}  // namespace zor::fonts
