/*
 * Sets up one character from a font back end and then makes its bitmap or its outline record. A
 * successful ras_char_setup must come first: it leaves the back end, settings, description, grids,
 * offsets and metrics in members that the two making operations read. For a bitmap, the back end's
 * outline runs through a scan converter that marks crossings, and a parity fill turns the marks
 * into filled rows; compound library characters repeat this for each part and merge the results.
 * For an outline, the same stream goes to the outline builder, through a curve-changing sink where
 * the form needs one.
 */
#include "fonts/raster/rasterizer.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>
#include <limits>

#include "fonts/raster/outline_builder.h"
#include "fonts/raster/scan_converter.h"

namespace zor::fonts {

namespace {

constexpr std::int64_t bitmap_byte_limit = 4194255;
constexpr std::int64_t size_field_limit = std::numeric_limits<std::int16_t>::max();

// Lets the row fill work a byte at a time, with the top bit as the leftmost pixel. Marks 0x22 have
// the prefix 0x3C: filling starts on the first mark's pixel and stops before the second's.
struct FillTables {
  std::array<std::uint8_t, 256> prefix{};  // bit i: XOR of the bits from the top down to bit i
  // 1 when the byte holds an odd number of marks, so that the next byte starts in the opposite
  // state.
  std::array<std::uint8_t, 256> parity{};
};

constexpr FillTables make_fill_tables() {
  FillTables tables;
  for (unsigned b = 0; b < 256; ++b) {
    unsigned running = 0, out = 0;
    for (int bit = 7; bit >= 0; --bit) {
      running ^= (b >> bit) & 1;
      out |= running << bit;
    }
    tables.prefix[b] = static_cast<std::uint8_t>(out);
    tables.parity[b] = static_cast<std::uint8_t>(running);
  }
  return tables;
}

constexpr FillTables fill_tables = make_fill_tables();
static_assert(fill_tables.prefix[0x01] == 0x01 && fill_tables.prefix[0x02] == 0x03 &&
              fill_tables.prefix[0x03] == 0x02 && fill_tables.prefix[0x04] == 0x07);

/// Sixteenths of a pixel of a sub-pixel value, rounded half away from zero.
std::int32_t ras_to_sixteenths(std::int32_t v, const AxisGrid& grid) {
  // Works on the magnitude because shifting a negative value would round its halves the other way.
  // On a 64 grid, -50 gives (32 + 800) >> 6 = 13, hence -13.
  const std::int64_t m = (grid.half + std::abs(std::int64_t{v}) * 16) >> grid.shift;
  return static_cast<std::int32_t>(v < 0 ? -m : m);
}

}  // namespace

// Turns crossing marks into filled pixels in place, each row starting outside the shape. `edges`,
// when given, holds row_count + 2 rows: a spare, the bitmap's rows, and another spare. It is ORed
// in after the fill, since its bits would otherwise count as crossings.
void ras_fill_rows(std::span<std::uint8_t> rows, std::int32_t row_bytes, std::int32_t row_count,
                   std::span<std::uint8_t> edges) {
  for (std::int32_t r = 0; r < row_count; ++r) {
    std::uint8_t inside = 0;
    for (std::int32_t i = 0; i < row_bytes; ++i) {
      std::uint8_t& b = rows[static_cast<std::size_t>(r) * static_cast<std::size_t>(row_bytes) +
                             static_cast<std::size_t>(i)];
      // The marks are saved because the parity must come from them, not from the filled byte that
      // replaces them.
      const std::uint8_t in = b;
      b = inside ? static_cast<std::uint8_t>(~fill_tables.prefix[in]) : fill_tables.prefix[in];
      inside ^= fill_tables.parity[in];
    }
  }
  if (edges.empty()) return;
  const auto size = static_cast<std::size_t>(row_bytes);
  const auto count = static_cast<std::size_t>(row_count);
  // The spare rows fold into the first and last rows before the buffer joins the bitmap.
  for (std::size_t i = 0; i < size; ++i) {
    edges[size + i] |= edges[i];
    edges[count * size + i] |= edges[(count + 1) * size + i];
  }
  // Row r of the bitmap is row r + 1 of the edge buffer, after the leading spare row.
  for (std::size_t i = 0; i < count * size; ++i)
    rows[i] |= edges[size + i];
}

// The members are replaced step by step, but `kept_` and `metrics` only at the very end. After a
// failure they still describe whatever was there before, so nothing may be made from this object
// until a set-up succeeds.
FontStatus Rasterizer::ras_char_setup(CharacterMaker& back_end, const RasterSettings& settings,
                                      GlyphMetrics& metrics) {
  back_end_ = &back_end;
  settings_ = settings;
  if (settings.technology == Technology::type1 && settings.output_form == OutputForm::refused) {
    return FontStatus::form_refused;
  }
  desc_ = fm_char_desc{};
  desc_.output_form = settings.output_form;
  desc_.winding_fill = settings.winding_fill;
  const std::int32_t shift = settings.technology == Technology::type1 ? 4 : 6;
  grid_x_ = grid_y_ = AxisGrid::of_shift(shift);
  desc_.x_unit = desc_.y_unit = static_cast<std::int16_t>(grid_x_.pixel);
  if (const auto status = back_end.make_character(desc_); status != FontStatus::ok) return status;
  if (settings.technology == Technology::library) {
    // Library fonts set their own grid, and their escapements are in em units already.
    grid_x_ = AxisGrid::of_shift(std::countr_zero(static_cast<std::uint32_t>(desc_.x_unit)));
    // Counting trailing zeros gives the shift only because the unit is a power of two: 16 gives 4.
    // The two axes may differ.
    grid_y_ = AxisGrid::of_shift(std::countr_zero(static_cast<std::uint32_t>(desc_.y_unit)));
  } else {
    // Scales by 12500 / 12447, where 6223 is half the divisor and rounds to nearest: 1000 becomes
    // 1004. The product is formed in 64 bits.
    desc_.escapement =
        static_cast<std::int32_t>((std::int64_t{desc_.escapement} * 12500 + 6223) / 12447);
  }

  // Both offsets are whole pixels, so the outline keeps its position relative to the pixel grid,
  // and they bring the lower extremes to within half a pixel of 0. On a 64 grid, an x_min of 100
  // gives -((100 + 32) & -64) = -128 and moves to -28.
  x_offset_ =
      static_cast<std::int32_t>(-((std::int64_t{desc_.x_min} + grid_x_.half) & grid_x_.mask));
  y_offset_ = static_cast<std::int32_t>((std::int64_t{grid_y_.half} - desc_.y_min) & grid_y_.mask);
  // Outlines are streamed without the offsets, so their box is the unmoved extremes. The
  // capacities have to be set here because OutlineBuilder::begin_outline sizes its record from
  // them.
  if (settings.output_form != OutputForm::bitmap) {
    desc_.box_left = desc_.x_min, desc_.box_bottom = desc_.y_min;
    desc_.box_right = desc_.x_max, desc_.box_top = desc_.y_max;
    if (const auto status = ras_outline_capacity(desc_, back_end, grid_x_.pixel);
        status != FontStatus::ok) {
      return status;
    }
  }
  const std::int64_t width =
      (std::int64_t{desc_.x_max} + x_offset_ + grid_x_.half) >> grid_x_.shift;
  const std::int64_t rows = (std::int64_t{desc_.y_max} + y_offset_ + grid_y_.half) >> grid_y_.shift;
  // The size must fit 16-bit fields, and a maximum well below its minimum gives a negative size,
  // which is refused here as well.
  if (width > size_field_limit || rows > size_field_limit || width < 0 || rows < 0) {
    return FontStatus::too_large;
  }
  GlyphMetrics kept;
  kept.black_width = static_cast<std::int32_t>(width);
  kept.rows = kept.black_depth = static_cast<std::int32_t>(rows);
  kept.row_bytes = row_bytes_for(kept.black_width, settings.row_alignment);
  ras_glyph_origin(kept);
  kept_ = metrics = kept;
  return FontStatus::ok;
}

// Needs the black box size and row count in `kept` already, since y is measured down from the top
// row and the mirroring uses the middle of the box.
void Rasterizer::ras_glyph_origin(GlyphMetrics& kept) const {
  const std::int32_t requested = settings_.requested_escapement;
  kept.escapement = requested > 0 ? requested : desc_.escapement;
  std::int64_t origin_x = desc_.x_origin_offset, origin_y = desc_.y_origin_offset;
  if (requested > 0 && settings_.technology == Technology::library) {
    // Centred in the requested width: the glyph moves along the baseline by half the difference,
    // so its reference point moves back along the design x axis, or forward where that is
    // mirrored.
    const auto d = static_cast<std::int32_t>((std::int64_t{requested} - desc_.escapement) / 2);
    // With 600 requested for a character of 500, `d` is 50 and the shift asked for is -50, or 50
    // when mirrored.
    const auto [dx, dy] = back_end_->reference_shift((desc_.orientation & 2) != 0 ? d : -d);
    origin_x += dx, origin_y += dy;
  }
  // The result is the left edge of the bitmap as seen from the glyph origin. With an origin offset
  // of 0 and an x offset of -128 on a 64 grid, the edge lies two pixels to the right: 32
  // sixteenths.
  kept.x_origin = -ras_to_sixteenths(static_cast<std::int32_t>(origin_x + x_offset_), grid_x_);
  kept.y_origin = ras_to_sixteenths(
      static_cast<std::int32_t>(std::int64_t{kept.rows} * grid_y_.pixel - (origin_y + y_offset_)),
      grid_y_);
  if (desc_.mirror_in_place) {
    // The part was drawn mirrored about the origin's line; reflecting the origin about the
    // middle of the black box puts it back in its own place. A design y mirror lies along the
    // device x axis after a quarter turn.
    switch (std::abs(settings_.rotation_class)) {
      case 1:
      case 3: kept.y_origin = 32 * kept.top_indent + 16 * kept.black_depth - kept.y_origin; break;
      // With no indent, a width of 10 and an x origin of 32, the origin lies 2 pixels left of the
      // box. Reflected about the middle it lies 12 pixels right of the left edge: -160 - 32 =
      // -192.
      case 2:
      case 4: kept.x_origin = -32 * kept.left_indent - 16 * kept.black_width - kept.x_origin; break;
      default: break;
    }
  }
  kept.x_escapement_unit = desc_.x_em_units;
  kept.y_escapement_unit = desc_.y_em_units;
}

// Each buffer is charged to the cache before it is allocated, and a refused charge ends the work.
// A character without contours returns a head-only record together with the status no_contours, so
// the caller must look at the record even though the status is not ok.
Made<BitmapRecord> Rasterizer::ras_make_bitmap() {
  const bool contours = desc_.contour_count > 0;
  const std::int32_t left = 0, bottom = 0;
  const std::int32_t right = kept_.black_width, top = kept_.black_depth;
  const std::int32_t rows = contours ? top - bottom : 0;
  // One pixel more than the black width, because the mark that ends a span sits one pixel after
  // the last filled one: a span over all of 8 pixels has its marks at 0 and 8.
  const std::int32_t row_bytes =
      contours ? row_bytes_for(right - left + 1, settings_.row_alignment) : 0;
  const std::int64_t size = std::int64_t{row_bytes} * rows;
  if (size > bitmap_byte_limit) return {FontStatus::too_large, {}};
  auto charge = PoolCharge::take(cache_, static_cast<std::size_t>(size) + glyph_head_bytes);
  if (!charge) return {FontStatus::no_memory, {}};
  BitmapRecord record;
  record.charge = std::move(charge);
  record.metrics = kept_;
  if (!contours) {
    record.metrics.row_bytes = record.metrics.rows = 0;
    return {FontStatus::no_contours, std::move(record)};
  }
  // Both charges last until this function returns, by whichever path, while the record's own
  // charge leaves with the record.
  PoolCharge edge_charge, run_charge;
  std::vector<std::uint8_t> edges;
  if (settings_.small_size) {
    // The two extra rows are the spare rows that ras_fill_rows folds in.
    edge_charge = PoolCharge::take(cache_, static_cast<std::size_t>(size + 2 * row_bytes));
    if (!edge_charge) return {FontStatus::no_memory, {}};
    edges.assign(static_cast<std::size_t>(size + 2 * row_bytes), 0);
  }
  if (settings_.winding_fill) {
    const std::int64_t run_bytes = (std::int64_t{rows} * 4 + 23) * desc_.run_count;
    run_charge =
        PoolCharge::take(cache_, static_cast<std::size_t>(std::max<std::int64_t>(run_bytes, 0)));
    // A run count of 0 is no refusal: the charge tests true by holding a pool, whatever its byte
    // count.
    if (!run_charge) return {FontStatus::no_memory, {}};
  }
  if (right < left || top < bottom) return {FontStatus::window_empty, {}};
  GlyphMetrics& head = record.metrics;
  head.row_bytes = row_bytes;
  head.rows = rows;
  head.left_indent = head.top_indent = 0;
  head.black_width = right - left;
  head.black_depth = rows;
  head.x_origin = 16 * left + kept_.x_origin;
  head.y_origin = kept_.y_origin + 16 * top - 16 * kept_.rows;
  // The rows must start at zero, since a stray bit would count as a crossing and invert the rest
  // of its row.
  record.rows.assign(static_cast<std::size_t>(size), 0);
  if (const auto status = settings_.technology == Technology::library
                              ? ras_scan_compound(record, edges)
                              : ras_scan_part(record, edges);
      status != FontStatus::ok) {
    return {status, {}};
  }
  return {FontStatus::ok, std::move(record)};
}

FontStatus Rasterizer::ras_scan_part(BitmapRecord& record, std::span<std::uint8_t> edges) {
  std::fill(edges.begin(), edges.end(), std::uint8_t{0});
  ScanConverter scan({record.rows, record.metrics.row_bytes, record.metrics.rows, edges, grid_x_,
                      grid_y_, settings_.winding_fill, settings_.mirrored, desc_.run_count});
  // Scanlines sit on pixel centres.
  if (const auto status = back_end_->make_outline(desc_, scan, x_offset_, y_offset_ + grid_y_.half);
      status != FontStatus::ok) {
    return status;
  }
  // The fill waits for the complete outline, because an open contour leaves crossings without
  // their partner.
  ras_fill_rows(record.rows, record.metrics.row_bytes, record.metrics.rows, edges);
  return FontStatus::ok;
}

FontStatus Rasterizer::ras_scan_compound(BitmapRecord& record, std::span<std::uint8_t> edges) {
  const std::size_t parts = back_end_->part_count();
  if (parts <= 1) return ras_scan_part(record, edges);
  // Each part is drawn alone and ORed in, so that parts that overlap fill their union.
  BitmapRecord part;
  // The scratch part takes the record's metrics, so both have the same row layout and can be
  // merged byte by byte.
  part.metrics = record.metrics;
  for (std::size_t p = 0; p < parts; ++p) {
    // Part 0 is drawn straight into the record, and later parts go to the scratch bitmap, cleared
    // each time. Marks of overlapping parts in one bitmap would be paired with each other and
    // leave holes.
    BitmapRecord& target = p == 0 ? record : part;
    if (p != 0) target.rows.assign(record.rows.size(), 0);
    std::fill(edges.begin(), edges.end(), std::uint8_t{0});
    ScanConverter scan({target.rows, target.metrics.row_bytes, target.metrics.rows, edges, grid_x_,
                        grid_y_, settings_.winding_fill, settings_.mirrored, desc_.run_count});
    if (const auto status = ras_drive_part(scan, p, x_offset_, y_offset_ + grid_y_.half);
        status != FontStatus::ok) {
      return status;
    }
    ras_fill_rows(target.rows, target.metrics.row_bytes, target.metrics.rows, edges);
    if (p != 0) ras_or_part(record, part);
  }
  return FontStatus::ok;
}

void ras_or_part(BitmapRecord& into, const BitmapRecord& part) {
  const std::size_t n = std::min(into.rows.size(), part.rows.size());
  for (std::size_t i = 0; i < n; ++i)
    into.rows[i] |= part.rows[i];
}

// Supplies the begin and end that make_part_outline leaves out, so the sink sees each part as a
// complete outline.
FontStatus Rasterizer::ras_drive_part(fm_outline_sink& sink, std::size_t part, std::int32_t dx,
                                      std::int32_t dy) {
  if (const auto status = sink.begin_outline(desc_); status != FontStatus::ok) return status;
  if (const auto status = back_end_->make_part_outline(part, sink, dx, dy);
      status != FontStatus::ok) {
    return status;
  }
  return sink.end_outline();
}

// The choice of sink must agree with ras_outline_capacity. Lines are flattened with the same pixel
// size as in the counting pass, and raised quadratics use the two extra points reserved for them.
// A mismatch could overrun the reserved room and end in outline_full.
FontStatus Rasterizer::ras_drive_outline(fm_outline_sink& sink) {
  if (desc_.output_form == OutputForm::lines) {
    FlatteningSink lines(sink, grid_x_.pixel);
    return back_end_->make_outline(desc_, lines, 0, 0);
  }
  if (settings_.technology == Technology::truetype && desc_.output_form == OutputForm::curves) {
    CubicRaisingSink cubics(sink);
    return back_end_->make_outline(desc_, cubics, 0, 0);
  }
  return back_end_->make_outline(desc_, sink, 0, 0);
}

// Needs a set-up for a form other than bitmap, as only those have their capacities computed. The
// status no_contours still hands over the head-only record, while any other failure drops the
// partly built one and its charge with the builder.
Made<OutlineRecord> Rasterizer::ras_make_outline() {
  OutlineBuilder builder(cache_);
  const FontStatus status = ras_drive_outline(builder);
  if (status == FontStatus::ok || status == FontStatus::no_contours) {
    return {status, builder.take()};
  }
  return {status, {}};
}

}  // namespace zor::fonts
