/*
 * Feeds hand-made contours to the rasterizer, the flattening sink and the scan converter, and
 * checks pixels, segments, status codes and memory charges. A fixed back end announces its counts
 * and box in one call and sends the contours to a sink in another, so setup has to come before a
 * bitmap or outline is asked for. Bitmaps are compared as rows of '#' and '.', while the
 * ScanConverter tests skip the rasterizer and send points in 64ths of a pixel straight to a sink.
 */
#include "fonts/raster/rasterizer.h"

#include <vector>

#include <gtest/gtest.h>

#include "fonts/raster/outline_builder.h"
#include "fonts/raster/scan_converter.h"
#include "test_font.h"

namespace zor::fonts {
namespace {

using testing::HeapPool;

// A closed outline whose first point is not repeated at the end, because make_outline adds the way
// back. The list may not be empty, the first point must lie on the curve, and so must the point
// after a control point.
struct Contour {
  int orientation = 1;
  // Points in pixels; a point with `control` set is the control point of a quadratic to the next.
  struct Point {
    double x, y;
    bool control = false;
  };
  std::vector<Point> points;
};

/// A back end of fixed contours in 64ths of a pixel.
class FixedShape final : public CharacterMaker {
 public:
  // The extra segments are zero-length lines that make_outline sends for each contour but
  // make_character leaves out of its counts, so the shape sends more than it announced.
  explicit FixedShape(std::vector<Contour> contours, std::int32_t extra_segments = 0)
      : contours_(std::move(contours)), extra_(extra_segments) {}

  FontStatus make_character(fm_char_desc& desc) override {
    desc.contour_count = static_cast<std::int32_t>(contours_.size());
    bool first = true;
    // N points of which Q are control points end up as N - 2Q lines and Q curves. The hole used
    // further down has 4 points and 1 control point: 3 - 1 = 2 lines and 1 curve.
    for (const Contour& contour : contours_) {
      desc.run_count += 2 * static_cast<std::int32_t>(contour.points.size());
      for (const auto& p : contour.points) {
        const auto x = unit(p.x), y = unit(p.y);
        // The first point sets all four limits, or whatever the fields held before would stay part
        // of the box.
        if (first) desc.x_min = desc.x_max = x, desc.y_min = desc.y_max = y, first = false;
        desc.x_min = std::min(desc.x_min, x), desc.x_max = std::max(desc.x_max, x);
        desc.y_min = std::min(desc.y_min, y), desc.y_max = std::max(desc.y_max, y);
        (p.control ? desc.quad_count : desc.line_count) += 1;
      }
    }
    // Every point on the curve ends one segment; those after a control point end a curve.
    desc.line_count -= desc.quad_count;
    desc.escapement = 8782;
    return FontStatus::ok;
  }

  FontStatus make_outline(const fm_char_desc& desc, fm_outline_sink& sink, std::int32_t dx,
                          std::int32_t dy) override {
    if (auto s = sink.begin_outline(desc); s != FontStatus::ok) return s;
    for (const Contour& contour : contours_) {
      if (auto s = sink.begin_contour(contour.orientation); s != FontStatus::ok) return s;
      const auto& ps = contour.points;
      if (auto s = sink.move_to(unit(ps[0].x) + dx, unit(ps[0].y) + dy); s != FontStatus::ok) {
        return s;
      }
      // Running up to ps.size() lets the modulo come back to the first point and close the
      // contour: a square visits points 1, 2, 3 and 0, which makes four lines.
      for (std::size_t i = 1; i <= ps.size(); ++i) {
        const auto& p = ps[i % ps.size()];
        FontStatus s = FontStatus::ok;
        if (p.control) {
          const auto& q = ps[(i + 1) % ps.size()];
          s = sink.quad_to(unit(p.x) + dx, unit(p.y) + dy, unit(q.x) + dx, unit(q.y) + dy);
          // The curve has used its end point too; without this step a line to the same point would
          // follow and exceed the announced count.
          ++i;
        } else {
          s = sink.line_to(unit(p.x) + dx, unit(p.y) + dy);
        }
        if (s != FontStatus::ok) return s;
      }
      for (std::int32_t i = 0; i < extra_; ++i) {
        if (auto s = sink.line_to(unit(ps[0].x) + dx, unit(ps[0].y) + dy); s != FontStatus::ok) {
          return s;
        }
      }
      if (auto s = sink.end_contour(); s != FontStatus::ok) return s;
    }
    return sink.end_outline();
  }

 private:
  // The cast drops what is left below a 64th, but the coordinates used here convert exactly, as
  // 4.75 * 64 = 304.
  static std::int32_t unit(double v) { return static_cast<std::int32_t>(v * 64); }
  std::vector<Contour> contours_;
  std::int32_t extra_;
};

Contour square(double left, double bottom, double size, int orientation = 1) {
  return {
      orientation,
      {{left, bottom}, {left, bottom + size}, {left + size, bottom + size}, {left + size, bottom}}};
}

// The checks are EXPECTs, so a failure is reported and the drawing goes on; a missing record gives
// no rows, which then fails the caller's comparison.
std::vector<std::string> draw(CharacterMaker& shape, RasterSettings settings = {}) {
  HeapPool cache;
  Rasterizer raster(cache);
  GlyphMetrics metrics;
  EXPECT_EQ(raster.ras_char_setup(shape, settings, metrics), FontStatus::ok);
  auto [status, record] = raster.ras_make_bitmap();
  EXPECT_EQ(status, FontStatus::ok);
  std::vector<std::string> rows;
  if (!record) return rows;
  for (std::int32_t r = 0; r < record->metrics.rows; ++r) {
    std::string row;
    for (std::int32_t c = 0; c < record->metrics.black_width; ++c) {
      row += record->black(c, r) ? '#' : '.';
    }
    rows.push_back(row);
  }
  return rows;
}

// Columns 2 and 3 lie in both squares: even-odd leaves them empty, winding fills them because both
// squares run the same way. Two equal squares cancel out under even-odd, yet the bitmap keeps its
// 3 by 3 size.
TEST(Rasterizer, FillsOverlapsEvenOddOrByWinding) {
  FixedShape twice({square(0, 0, 4), square(2, 0, 4)});
  EXPECT_EQ(draw(twice), (std::vector<std::string>(4, "##..##")));
  RasterSettings winding;
  winding.winding_fill = true;
  EXPECT_EQ(draw(twice, winding), (std::vector<std::string>(4, "######")));
  FixedShape same({square(0, 0, 3), square(0, 0, 3)});
  EXPECT_EQ(draw(same, winding), (std::vector<std::string>(3, "###")));
  EXPECT_EQ(draw(same), (std::vector<std::string>(3, "...")));
}

// The row centred on y = 1.5 cuts the sides near x = 0.89 and 3.11, so the centres 1.5 and 2.5 are
// inside; the row at 0.5 spans only 1.78 to 2.22 and holds no centre. At 2.5 two edges meet on
// each side, and together they must count as one crossing to keep the row balanced.
TEST(Rasterizer, SamplesAtPixelCentresAndKeepsVerticesBalanced) {
  // A diamond: its side vertices lie on the centre of a row, its top and bottom rows catch no
  // centre.
  FixedShape diamond({{1, {{2, 0.25}, {0, 2.5}, {2, 4.75}, {4, 2.5}}}});
  EXPECT_EQ(draw(diamond), (std::vector<std::string>{"....", ".##.", "####", ".##.", "...."}));
}

TEST(Rasterizer, RowsSpareAColumnAndRefuseWhatDoesNotFit) {
  // The spare column is added before rounding up: 15 + 1 bits fit one 32-bit unit, 32 + 1 bits
  // need two, and 7 + 1 bits fill a byte exactly.
  EXPECT_EQ(row_bytes_for(15, 32), 4);
  EXPECT_EQ(row_bytes_for(32, 32), 8);
  EXPECT_EQ(row_bytes_for(7, 8), 1);
  HeapPool cache;
  Rasterizer raster(cache);
  GlyphMetrics metrics;
  // A square of 8000 pixels passes setup and is refused only when its bitmap is made, while one of
  // 40000 is refused by setup itself.
  FixedShape huge({square(0, 0, 8000)});
  ASSERT_EQ(raster.ras_char_setup(huge, {}, metrics), FontStatus::ok);
  EXPECT_EQ(raster.ras_make_bitmap().status, FontStatus::too_large);
  FixedShape wider_than_a_field({square(0, 0, 40000)});
  EXPECT_EQ(raster.ras_char_setup(wider_than_a_field, {}, metrics), FontStatus::too_large);
  // This pool lends at most 100 bytes, and after the failure nothing may stay charged to it.
  HeapPool tiny(100);
  Rasterizer starved(tiny);
  FixedShape small({square(0, 0, 20)});
  ASSERT_EQ(starved.ras_char_setup(small, {}, metrics), FontStatus::ok);
  EXPECT_EQ(starved.ras_make_bitmap().status, FontStatus::no_memory);
  EXPECT_EQ(tiny.used, 0U);
}

// The status no_contours still comes with a record, so a caller must not take it for a failure
// that leaves nothing to use.
TEST(Rasterizer, ASpaceIsAHeadOnlyRecordInEveryForm) {
  FixedShape space({});
  HeapPool cache;
  Rasterizer raster(cache);
  GlyphMetrics metrics;
  for (const OutputForm form : {OutputForm::bitmap, OutputForm::lines, OutputForm::curves}) {
    RasterSettings settings;
    settings.output_form = form;
    ASSERT_EQ(raster.ras_char_setup(space, settings, metrics), FontStatus::ok);
    if (form == OutputForm::bitmap) {
      auto [status, record] = raster.ras_make_bitmap();
      EXPECT_EQ(status, FontStatus::no_contours);
      ASSERT_TRUE(record);
      EXPECT_EQ(record->charge.bytes(), glyph_head_bytes);
    } else {
      auto [status, record] = raster.ras_make_outline();
      EXPECT_EQ(status, FontStatus::no_contours);
      ASSERT_TRUE(record);
      EXPECT_TRUE(record->contours.empty());
    }
  }
  RasterSettings refused;
  refused.technology = Technology::type1;
  refused.output_form = OutputForm::refused;
  EXPECT_EQ(raster.ras_char_setup(space, refused, metrics), FontStatus::form_refused);
}

TEST(Rasterizer, OutlinesOfCurvesAreCubicsTurnedOneWay) {
  // An outer square and a hole of one quadratic and two lines that runs the other way.
  Contour hole{0, {{1, 1}, {2, 3, true}, {3, 1}, {2, 0.5}}};
  FixedShape shape({square(0, 0, 4), hole});
  HeapPool cache;
  Rasterizer raster(cache);
  GlyphMetrics metrics;
  RasterSettings curves;
  curves.output_form = OutputForm::curves;
  ASSERT_EQ(raster.ras_char_setup(shape, curves, metrics), FontStatus::ok);
  auto [status, record] = raster.ras_make_outline();
  ASSERT_EQ(status, FontStatus::ok);
  ASSERT_EQ(record->contours.size(), 2U);
  for (const OutlineContour& c : record->contours)
    EXPECT_EQ(c.orientation, 1);
  EXPECT_EQ(std::count(record->segments.begin(), record->segments.end(), Segment::quad), 0);
  // Forwards the hole is a curve from (1, 1) to (3, 1), then lines to (2, 0.5) and (1, 1).
  // Backwards it starts at (1, 1), or 64, 64, passes (2, 0.5), or 128, 32, then (3, 1), and takes
  // the curve last.
  const OutlineContour& reversed = record->contours[1];
  // Walked backwards: move to the last point, line to the second, then the raised curve.
  const std::vector<Segment> types(
      record->segments.begin() + reversed.first_segment,
      record->segments.begin() + reversed.first_segment + reversed.segment_count);
  EXPECT_EQ(types,
            (std::vector<Segment>{Segment::move, Segment::line, Segment::line, Segment::cubic}));
  EXPECT_EQ(record->points[static_cast<std::size_t>(reversed.first_point)], (OutlinePoint{64, 64}));
  EXPECT_EQ(record->points[static_cast<std::size_t>(reversed.first_point) + 1],
            (OutlinePoint{128, 32}));
  // Each quadratic was counted as the cubic it became, so nothing is left to give back.
  EXPECT_EQ(record->charge.bytes(),
            glyph_head_bytes + static_cast<std::size_t>(raster.desc().outline_size));
}

TEST(Rasterizer, OutlinesOfLinesAreCountedExactly) {
  Contour curve{1, {{0, 0}, {2, 8, true}, {4, 0}}};
  FixedShape shape({curve});
  HeapPool cache;
  Rasterizer raster(cache);
  GlyphMetrics metrics;
  RasterSettings lines;
  lines.output_form = OutputForm::lines;
  ASSERT_EQ(raster.ras_char_setup(shape, lines, metrics), FontStatus::ok);
  EXPECT_EQ(raster.desc().quad_count, 0);
  // A move and a line hold one point each, so an outline without curves needs as many points as
  // segments.
  EXPECT_EQ(raster.desc().point_capacity, raster.desc().segment_capacity);
  const std::int32_t announced = raster.desc().outline_size;
  auto [status, record] = raster.ras_make_outline();
  ASSERT_EQ(status, FontStatus::ok);
  EXPECT_EQ(static_cast<std::int32_t>(record->segments.size()), raster.desc().segment_capacity);
  EXPECT_EQ(record->outline_size, announced);
  EXPECT_TRUE(std::all_of(record->segments.begin() + 1, record->segments.end(),
                          [](Segment s) { return s == Segment::line; }));
}

// The square announces 4 lines and sends 7. The outline must then be dropped whole and its memory
// given back, not cut off at the capacity.
TEST(Rasterizer, MoreSegmentsThanAnnouncedGiveNoRecord) {
  FixedShape liar({square(0, 0, 4)}, 3);
  HeapPool cache;
  Rasterizer raster(cache);
  GlyphMetrics metrics;
  RasterSettings lines;
  lines.output_form = OutputForm::curves;
  ASSERT_EQ(raster.ras_char_setup(liar, lines, metrics), FontStatus::ok);
  auto [status, record] = raster.ras_make_outline();
  EXPECT_EQ(status, FontStatus::outline_full);
  EXPECT_FALSE(record);
  EXPECT_EQ(cache.used, 0U);
}

/// Counts the lines that reach it.
class Recorder final : public NullSink {
 public:
  FontStatus line_to(std::int32_t, std::int32_t) override {
    ++lines;
    return FontStatus::ok;
  }
  int lines = 0;
};

TEST(ScanConverter, FlattensCurvesByTheirBend) {
  Recorder recorder;
  FlatteningSink flat(recorder, 64);
  ASSERT_EQ(flat.move_to(0, 0), FontStatus::ok);
  ASSERT_EQ(flat.quad_to(320, 0, 640, 0), FontStatus::ok);  // control on the chord
  EXPECT_EQ(recorder.lines, 1);
  // This curve starts at (640, 0), so its second difference is 640 - 2 * 960 + 1280 = 0 across and
  // 0 - 2 * 6400 + 0 = -12800 up, the values given to sc_curve_size below. Each level doubles the
  // number of lines.
  ASSERT_EQ(flat.quad_to(960, 6400, 1280, 0), FontStatus::ok);
  EXPECT_EQ(recorder.lines, 1 + (1 << flattening_levels(sc_curve_size(0, -12800) * 16, 64)));
}

TEST(ScanConverter, RefusesCrossingsOutsideTheBitmapAndRunsBeyondTheCount) {
  std::vector<std::uint8_t> rows(8, 0);
  ScanTarget target{rows, 4, 2, {}, AxisGrid{}, AxisGrid{}, false, false, 0};
  ScanConverter direct(target);
  ASSERT_EQ(direct.begin_contour(1), FontStatus::ok);
  ASSERT_EQ(direct.move_to(0, 0), FontStatus::ok);
  // The eight bytes are two rows of 32 pixels. The line meets the centre of the first, y = 32, at
  // x = 6400 * 32 / 100 = 2048, which is pixel 32, one past the last column.
  EXPECT_EQ(direct.line_to(6400, 100), FontStatus::crossing_outside);
  ScanConverter above(target);
  ASSERT_EQ(above.move_to(0, 0), FontStatus::ok);
  EXPECT_EQ(above.line_to(0, 64 * 5), FontStatus::crossing_outside);

  target.winding_fill = true;
  // The run limit does not stop the lines as they arrive: the calls up to end_contour succeed, and
  // end_outline is the one that refuses.
  target.run_limit = 1;
  ScanConverter runs(target);
  ASSERT_EQ(runs.begin_contour(1), FontStatus::ok);
  ASSERT_EQ(runs.move_to(32, 32), FontStatus::ok);
  for (const auto& [x, y] : std::vector<std::pair<int, int>>{{32, 96}, {96, 96}, {96, 32}}) {
    ASSERT_EQ(runs.line_to(x, y), FontStatus::ok);
  }
  ASSERT_EQ(runs.end_contour(), FontStatus::ok);
  EXPECT_EQ(runs.end_outline(), FontStatus::crossing_outside);
}

}  // namespace
}  // namespace zor::fonts
