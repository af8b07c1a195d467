// Assembling a character from its parts in device sub-pixels and streaming its contours.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "fonts/library/curve_fit.h"
#include "fonts/library/library_font.h"

namespace zor::fonts::library {

namespace {

// Product of the words at 46 and 56 of segment 109 at which a face's design units already equal
// the escapement units. describe_character multiplies by it and divides by the face's product;
// reference_shift does the reverse.
constexpr std::int64_t standard_product = 5080000;
// Applied after the transform to points, box, units and reference shift alike; these must stay in
// step, since consumers compare them directly.
constexpr int outline_bits = 3;  // the outline carries three more fraction bits

/// One axis of the axis-aligned transform: |v| scaled by the record to sub-pixels, rounded.
std::int32_t axis_scale(std::int32_t v, const ScaleRecord& record, std::int32_t shift,
                        std::int32_t half) {
  // A record without a positive mantissa collapses the axis to 0, which also keeps the division
  // below from a zero divisor.
  if (record.mantissa <= 0) return 0;
  const std::int64_t magnitude = std::abs(std::int64_t{v});
  // The quotient is a 16-bit fraction of the mantissa, and the cast keeps only the low 16 bits, so
  // the value is whole only while the magnitude is below the mantissa. With v = 500 and mantissa
  // 1000 it is 32768; shift 4 and half 8 then give 32776 >> 4 = 2048.
  const auto unit = static_cast<std::uint16_t>((magnitude * 65536) / record.mantissa);
  const std::int64_t scaled =
      shift >= 0 ? (std::int64_t{unit} + half) >> shift : std::int64_t{unit} << -shift;
  // The sign returns only after rounding, so v and -v land at mirrored positions.
  return static_cast<std::int32_t>(v < 0 ? -scaled : scaled);
}

using Point = CurvePoint;

/// Streams a quadratic through lines, 2^level of them, every point clamped into `box`.
class Flattener {
 public:
  Flattener(fm_outline_sink& sink, const std::array<std::int64_t, 4>& box)
      : sink_(sink), box_(box) {}

  // Subdivision and rounding can put a point slightly outside the character's box; the clamp keeps
  // every line end within the extents reported for it.
  FontStatus line(Point p) {
    return sink_.line_to(static_cast<std::int32_t>(std::clamp(p.x, box_[0], box_[2])),
                         static_cast<std::int32_t>(std::clamp(p.y, box_[1], box_[3])));
  }
  /// The quadratic p0, k, p1 in 2^level lines, without the line to its end.
  FontStatus subdivide(Point p0, Point k, Point p1, int level) {
    // Level 0 adds no point, so the caller must always stream the end itself. Level 2 streams
    // three points, at a quarter, a half and three quarters of the parameter.
    if (level <= 0) return FontStatus::ok;
    const Point a{(p0.x + k.x) / 2, (p0.y + k.y) / 2}, b{(k.x + p1.x) / 2, (k.y + p1.y) / 2};
    const Point m{(a.x + b.x) / 2, (a.y + b.y) / 2};
    // First half, midpoint, second half: this order makes the points leave in their sequence along
    // the curve.
    if (const auto s = subdivide(p0, a, m, level - 1); s != FontStatus::ok) return s;
    if (const auto s = line(m); s != FontStatus::ok) return s;
    return subdivide(m, b, p1, level - 1);
  }
  /// One half of a parabolic curve, from `p0` through the control `k` to `p1`.
  FontStatus half(Point p0, Point k, Point p1, Point m_tangent_point) {
    // The chord is truncated to multiples of 8, that is to whole device sub-pixels without the
    // extra outline bits.
    const std::int64_t cx = ((p1.x - p0.x) / 8) * 8, cy = ((p1.y - p0.y) / 8) * 8;
    // In both calls m_tangent_point is an end of this half, so the cross product is about twice
    // the area of the control triangle. A flat curve gives 0 and is drawn as one line.
    const double f =
        std::abs(static_cast<double>(k.x - m_tangent_point.x) * static_cast<double>(cy) -
                 static_cast<double>(k.y - m_tangent_point.y) * static_cast<double>(cx)) /
        1024;
    int level = 0;
    // Each halving of a quadratic cuts its control triangle to an eighth of the area, hence the
    // powers of 8. f = 100 passes 1, 8 and 64 and stops at level 3; level 4 is the cap.
    while (level < 4 && std::ldexp(1.0, 3 * level) < f)
      ++level;
    // When f is below half the power reached, full halving would be finer than needed. For f = 100
    // at level 3, 100 < 256, so three thirds at level 1 make 6 lines instead of 8.
    if (level > 1 && f < std::ldexp(1.0, 3 * level) / 2) {
      // Cut into thirds, each subdivided two levels lower.
      const auto at = [&](double t) {
        const double u = 1 - t;
        return Point{std::llround(u * u * p0.x + 2 * t * u * k.x + t * t * p1.x),
                     std::llround(u * u * p0.y + 2 * t * u * k.y + t * t * p1.y)};
      };
      // Control point of the piece of the same quadratic between parameters a and b. The weights
      // add up to 1; for a = 0 and b = 1/3 they are 2/3, 1/3 and 0, a third of the way from p0 to
      // k.
      const auto control = [&](double a, double b) {
        const double w0 = (1 - a) * (1 - b), w1 = a * (1 - b) + b * (1 - a), w2 = a * b;
        return Point{std::llround(w0 * p0.x + w1 * k.x + w2 * p1.x),
                     std::llround(w0 * p0.y + w1 * k.y + w2 * p1.y)};
      };
      const std::array<double, 4> cuts{0, 1.0 / 3, 2.0 / 3, 1};
      for (std::size_t i = 0; i < 3; ++i) {
        // The outer ends are taken as given, not evaluated, so that rounding cannot open a gap to
        // the neighbouring curve.
        const Point s = i == 0 ? p0 : at(cuts[i]), e = i == 2 ? p1 : at(cuts[i + 1]);
        if (const auto st = subdivide(s, control(cuts[i], cuts[i + 1]), e, level - 2);
            st != FontStatus::ok) {
          return st;
        }
        // The end of the last third is p1, which the common line at the bottom streams; sending it
        // here too would double it.
        if (i < 2) {
          if (const auto st = line(e); st != FontStatus::ok) return st;
        }
      }
    } else if (const auto st = subdivide(p0, k, p1, level); st != FontStatus::ok) {
      return st;
    }
    return line(p1);
  }
  /// The parabolic curve from `p0` through its middle point `m` to `p1`.
  FontStatus ifx_parabola(Point p0, Point m, Point p1) {
    // Each tangent is an offset from its own outer end to the control point of that half, so the
    // second call swaps the ends.
    const Point t0 = ifx_tangent(p0, m, p1), t1 = ifx_tangent(p1, m, p0);
    const Point k1{p0.x + t0.x, p0.y + t0.y}, k2{p1.x + t1.x, p1.y + t1.y};
    // The first half ends by streaming m, which is the current point the second half starts from.
    if (const auto s = half(p0, k1, m, m); s != FontStatus::ok) return s;
    return half(m, k2, p1, m);
  }

 private:
  fm_outline_sink& sink_;
  std::array<std::int64_t, 4> box_;
};

/// The counting sink: counts the lines and cubics a character streams, for the outline record's
/// capacity, and draws nothing.
class ifx_measure_ops final : public NullSink {
 public:
  FontStatus line_to(std::int32_t, std::int32_t) override {
    ++lines;
    return FontStatus::ok;
  }
  FontStatus cubic_to(std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                      std::int32_t) override {
    ++cubics;
    return FontStatus::ok;
  }
  std::int64_t lines = 0, cubics = 0;
};

}  // namespace

std::pair<std::int32_t, std::int32_t> LibraryFont::ifx_to_device_axis(std::int32_t x,
                                                                      std::int32_t y) const {
  const DeviceTransform& t = transform_;
  // The records belong to the design axes, so scaling comes before the turn: in class 2 the design
  // x, scaled by x_record, ends up on device y.
  const std::int32_t px = axis_scale(x, t.x_record, t.precision.x_shift, t.precision.x_half);
  const std::int32_t py = axis_scale(y, t.y_record, t.precision.y_shift, t.precision.y_half);
  // Classes 2, 3 and 4 are quarter turns; a negative class negates px first and then turns as its
  // positive one. With px = 10 and py = 3, class 2 gives (-3, 10) and class -2 gives (-3, -10).
  // Class 1 and values not listed leave the point unturned.
  switch (t.rotation_class) {
    case 2: return {-py, px};
    case 3: return {-px, -py};
    case 4: return {py, -px};
    case -1: return {-px, py};
    case -2: return {-py, -px};
    case -3: return {px, -py};
    case -4: return {py, px};
    default: return {px, py};
  }
}

std::pair<std::int32_t, std::int32_t> LibraryFont::ifx_to_device_matrix(std::int32_t x,
                                                                        std::int32_t y) const {
  const DeviceTransform& t = transform_;
  std::uint16_t error = numeric_ok;
  const auto term = [&](double v) { return std::int32_t{fx_to_i16(v, error)}; };
  // The products are converted one by one before the addition, which can differ from converting
  // the sum: 10.6 and 5.6 give 15, not 16.
  return {term(x * t.m00) + term(y * t.m10), term(x * t.m01) + term(y * t.m11)};
}

std::pair<std::int32_t, std::int32_t> LibraryFont::to_device(std::int32_t x, std::int32_t y) const {
  return transform_.rotation_class != 0 ? ifx_to_device_axis(x, y) : ifx_to_device_matrix(x, y);
}

FontStatus LibraryFont::ifx_map_part(LoadedPart& loaded, std::int32_t dx, std::int32_t dy) {
  // Local copies, because hinting takes the origin by reference and may move it along with the
  // points. Hinting has to come first, as it works on the points before they are overwritten with
  // device values.
  std::int32_t origin_x = loaded.metrics.origin_x, origin_y = loaded.metrics.origin_y;
  if (loaded.hints) {
    if (const auto s = ifx_hint_part(loaded, origin_x, origin_y); s != FontStatus::ok) return s;
  }
  // The origin goes through the same transform and rounding as the points and is subtracted
  // afterwards, so a point at the origin lands exactly on (dx, dy).
  const auto [ox, oy] = to_device(origin_x, origin_y);
  for (Contour& contour : loaded.contours) {
    for (ContourPoint& p : contour.points) {
      const auto [x, y] = to_device(p.x, p.y);
      // With x = 37, ox = 5 and dx = 64 the result is (37 - 5 + 64) * 8 = 768.
      p.x = (x - ox + dx) * (1 << outline_bits);
      p.y = (y - oy + dy) * (1 << outline_bits);
    }
  }
  return FontStatus::ok;
}

namespace {

/// The y-monotone runs of a contour: two for each change of direction of y along it, closing
/// point included, and two more.
std::int32_t y_runs(const Contour& c) {
  std::int32_t last_direction = 0, changes = 0;
  for (std::size_t k = 1; k < c.points.size(); ++k) {
    const std::int32_t dy = c.points[k].y - c.points[k - 1].y;
    const std::int32_t direction = dy > 0 ? 1 : dy < 0 ? -1 : 0;
    // Level steps are skipped and the last real direction is kept, so a flat top counts as one
    // change. The y values 0, 10, 10, 0 turn once and give 4 runs; a contour without any turn
    // gives 2.
    if (direction != 0 && last_direction != 0 && direction != last_direction) ++changes;
    if (direction != 0) last_direction = direction;
  }
  return 2 * (1 + changes);
}

/// The box of the points of `contours`; the empty box (minimums above maximums) for none.
Box points_box(const std::vector<Contour>& contours) {
  // Merging this empty box into another box that starts from the same limits changes nothing. The
  // limits stay at about half the 32-bit range, leaving room for the offsets ifx_union_box adds.
  Box box{0x3fffffff, 0x3fffffff, -0x3fffffff, -0x3fffffff};
  for (const Contour& c : contours) {
    for (const ContourPoint& p : c.points)
      ifx_union_box(box, {p.x, p.y, p.x, p.y});
  }
  return box;
}

/// One contour through lines, its curves flattened at size class 3.
FontStatus emit_contour_lines(const Contour& contour, fm_outline_sink& sink, Flattener& lines,
                              std::int32_t dx, std::int32_t dy, bool curves) {
  const auto& points = contour.points;
  // An empty contour sends the sink nothing at all, not even a begin and end pair.
  if (points.empty()) return FontStatus::ok;
  if (const auto s = sink.begin_contour(contour.kind_mark ? 1 : 0); s != FontStatus::ok) return s;
  const auto at = [&](std::size_t i) { return Point{points[i].x + dx, points[i].y + dy}; };
  if (const auto s =
          sink.move_to(static_cast<std::int32_t>(at(0).x), static_cast<std::int32_t>(at(0).y));
      s != FontStatus::ok) {
    return s;
  }
  for (std::size_t i = 1; i < points.size(); ++i) {
    FontStatus s = FontStatus::ok;
    // A curve takes two entries, its middle point and its end, hence the extra step of i. Points
    // A, m, B become one parabola from A to B. A middle point with no successor, or at another
    // size class, is an ordinary line end.
    if (curves && points[i].middle && i + 1 < points.size()) {
      s = lines.ifx_parabola(at(i - 1), at(i), at(i + 1));
      ++i;
    } else {
      s = lines.line(at(i));
    }
    if (s != FontStatus::ok) return s;
  }
  return sink.end_contour();
}

}  // namespace

FontStatus ifx_emit_lines(const std::vector<Contour>& contours, fm_outline_sink& sink,
                          const std::array<std::int64_t, 4>& box, std::int32_t dx, std::int32_t dy,
                          std::int16_t size_class) {
  // The box must already include dx and dy, because the clamp is applied to the moved points.
  Flattener lines(sink, box);
  for (const Contour& contour : contours) {
    if (const auto s = emit_contour_lines(contour, sink, lines, dx, dy, size_class == 3);
        s != FontStatus::ok) {
      return s;
    }
  }
  return FontStatus::ok;
}

void ifx_union_box(Box& box, const Box& other, std::int32_t dx, std::int32_t dy) {
  box[0] = std::min(box[0], other[0] + dx), box[1] = std::min(box[1], other[1] + dy);
  box[2] = std::max(box[2], other[2] + dx), box[3] = std::max(box[3], other[3] + dy);
}

FontStatus LibraryFont::read_fallback(const LibraryFont& owner, const Part& part,
                                      LoadedPart& loaded, std::unique_ptr<LibraryFont>& fallback) {
  const FontStatus failed = status_of(LibraryStatus::form_unprocessable);
  if (!fallback_font_) return failed;
  // Ownership passes to the caller, who still needs this font to hint and map the part after the
  // read.
  fallback = fallback_font_(owner.number());
  if (!fallback || !fallback->ifx_font_setup()) return failed;
  // Must precede the read: decoding inserts middle points depending on the size class of the
  // transform.
  fallback->set_transform(transform_);
  // A directory index is valid only in its own font, so the code is looked up again here.
  Part there = part;
  there.index = fallback->ifx_find_code(part.code);
  if (there.index < 0) return failed;
  // Drops whatever the owner's failed read left behind before the fallback font fills it.
  loaded = {};
  return fallback->ifx_read_char(there, loaded) == FontStatus::ok ? FontStatus::ok : failed;
}

FontStatus LibraryFont::ifx_load_part(const Part& part, LoadedPart& loaded, LibraryFont*& reader,
                                      std::unique_ptr<LibraryFont>& fallback) {
  // A part of a plug-in font is read, hinted and moved by that font, at this font's size.
  LibraryFont* const owner = font_of(part);
  if (owner == nullptr) return status_of(LibraryStatus::part_missing);
  if (owner != this) {
    // A chained font never went through this font's set-up check, so its face data is tested here
    // before it is given the transform.
    if (!owner->ifx_font_setup()) return FontStatus::font_data_unusable;
    owner->set_transform(transform_);
  }
  reader = owner;
  const FontStatus read = owner->ifx_read_char(part, loaded);
  // Only the unprocessable form goes on to the fallback; success and every other failure return as
  // they are.
  if (read != status_of(LibraryStatus::form_unprocessable)) return read;
  const FontStatus fell_back = read_fallback(*owner, part, loaded, fallback);
  // May be null when the fallback failed, so callers must test the status before they use the
  // reader.
  reader = fallback.get();
  return fell_back;
}

std::pair<std::int32_t, std::int32_t> LibraryFont::ifx_part_offset(const Part& part) const {
  // Snapped to whole pixels, so that the parts meet as the font placed them.
  const std::int32_t pixel = std::int32_t{1} << transform_.precision.grid.shift;
  const auto [dx, dy] = to_device(part.x_offset, part.y_offset);
  // Rounds to the nearest multiple of a pixel, halves upwards, for negative values too. With a
  // grid shift of 6 a pixel is 64: 100 becomes 132 & -64 = 128, and -100 becomes -68 & -64 = -128.
  return {(dx + pixel / 2) & -pixel, (dy + pixel / 2) & -pixel};
}

bool LibraryFont::ifx_mirrors_in_place(const Part& part, const Metrics& m) const {
  // Only y-mirrored bitmaps that keep to the axes qualify; outlines and general matrices always
  // use the part's real offset.
  if ((components_.orientation & 4) == 0 || output_form_ != OutputForm::bitmap ||
      transform_.rotation_class == 0) {
    return false;
  }
  // The lookup negated the stored offset; the stored one is compared with the box's reflection.
  const std::int32_t reflection = std::int32_t{m.ymax} + m.ymin - 2 * std::int32_t{m.origin_y};
  // With ymin 0, ymax 700 and origin 0 the reflection is 700: a stored offset of 690 is 10 away
  // and counts as in place, one of 670 is 30 away and does not.
  return std::abs(-std::int32_t{part.y_offset} - reflection) < 25;
}

FontStatus LibraryFont::ifx_load_component(std::size_t p) {
  // A copy, so that clearing y_offset below lasts for this load only and the component list keeps
  // the offset from the lookup.
  Part part = components_.parts[p];
  LoadedPart& loaded = loaded_[p];
  LibraryFont* reader = nullptr;
  // Must live until ifx_map_part has run, because reader may point to this font.
  std::unique_ptr<LibraryFont> fallback;
  if (const auto s = ifx_load_part(part, loaded, reader, fallback); s != FontStatus::ok) return s;
  // The decision needs the metrics just read and must come before the offset is computed, as it
  // changes that offset and the design box.
  if (p == 0) {
    mirror_in_place_ = ifx_mirrors_in_place(part, loaded.metrics);
    if (mirror_in_place_) part.y_offset = 0;
  }
  const auto [dx, dy] = ifx_part_offset(part);
  // The offset comes from this font, but the font that read the part maps it, since the hints are
  // that font's.
  if (const auto s = reader->ifx_map_part(loaded, dx, dy); s != FontStatus::ok) return s;
  ifx_union_box(box_, points_box(loaded.contours));
  // The design box is kept from part 0's origin: a part's box moves by its offset.
  const Metrics& m = loaded.metrics;
  const Metrics& first = loaded_.front().metrics;
  // With part 0's origin at 100, this part's at 40 and an offset of 300, the box moves by 360. For
  // part 0 itself the origins cancel and only its offset remains.
  ifx_union_box(design_box_, {m.xmin, m.ymin, m.xmax, m.ymax},
                first.origin_x - m.origin_x + part.x_offset,
                first.origin_y - m.origin_y + part.y_offset);
  return FontStatus::ok;
}

void LibraryFont::ifx_count_contours(std::size_t p, fm_char_desc& desc) {
  for (const Contour& c : loaded_[p].contours) {
    ++desc.contour_count;
    desc.run_count += y_runs(c);
    // Every curve start can add a turn of y: two runs more.
    desc.run_count +=
        2 * static_cast<std::int32_t>(std::ranges::count_if(
                c.points, [](const ContourPoint& q) { return (q.flags & 1) == 0 && !q.middle; }));
  }
}

void LibraryFont::describe_character(fm_char_desc& desc) const {
  const std::int32_t pixel = std::int32_t{1} << transform_.precision.grid.shift;
  // A grid shift of 6 gives 64 * 8 = 512. The fields hold 16 bits, so the shift may be 11 at most.
  const std::int32_t unit = pixel << outline_bits;
  desc.x_unit = desc.y_unit = static_cast<std::int16_t>(unit);
  desc.x_min = box_[0], desc.y_min = box_[1], desc.x_max = box_[2], desc.y_max = box_[3];
  desc.x_origin_offset = desc.y_origin_offset = 0;
  desc.x_em_units = desc.y_em_units = 8782;
  const Metrics& m = loaded_.front().metrics;
  desc.reference_x = m.origin_x, desc.reference_y = m.origin_y;
  desc.left_extent = design_box_[0], desc.right_extent = design_box_[2];
  // A compound entry brings its own escapement; a simple character's is measured from its origin.
  std::int64_t escapement = components_.compound ? components_.escapement : m.escape_x - m.origin_x;
  // The optionals are read without a test, relying on ifx_make_bitmap having called ifx_font_setup
  // first.
  if (const auto p = std::int64_t{*segment_u16(109, 46)} * *segment_u16(109, 56);
      p != standard_product) {
    std::uint16_t error = numeric_ok;
    // An escapement of 500 in a face with product 2540000 becomes 1000.
    escapement = fx_to_i16(static_cast<double>(escapement) * standard_product / p, error);
  }
  desc.escapement = static_cast<std::int32_t>(escapement);
  desc.orientation = components_.orientation;
  desc.mirror_in_place = mirror_in_place_;
}

std::pair<std::int32_t, std::int32_t> LibraryFont::reference_shift(std::int32_t d) const {
  // Escapements are in units of the standard design scale, the reference point in the face's.
  const std::int64_t p = design_product();
  // The inverse of the scaling in describe_character: 1000 units at product 2540000 are 500 design
  // units. A product of 0 leaves d unscaled, where multiplying would lose the shift.
  const auto design =
      p == standard_product || p == 0 ? d : static_cast<std::int32_t>(d * p / standard_product);
  const auto [x, y] = to_device(design, 0);
  return {x * (1 << outline_bits), y * (1 << outline_bits)};
}

FontStatus LibraryFont::ifx_make_bitmap(fm_char_desc& desc) {
  if (components_.parts.empty()) return status_of(LibraryStatus::not_found);
  if (!ifx_font_setup()) return FontStatus::font_data_unusable;
  // Set before any part is loaded, because the test for mirroring in place reads it;
  // make_part_outline uses it later.
  output_form_ = desc.output_form;
  mirror_in_place_ = false;
  // Sized once before the loop, so references into it hold while parts load and part 0 stays at
  // the front for the design box.
  loaded_.resize(components_.parts.size());
  box_ = {0x3fffffff, 0x3fffffff, -0x3fffffff, -0x3fffffff};
  design_box_ = box_;
  desc.contour_count = 0;
  desc.run_count = 0;
  for (std::size_t p = 0; p < components_.parts.size(); ++p) {
    if (const auto s = ifx_load_component(p); s != FontStatus::ok) return s;
    ifx_count_contours(p, desc);
  }
  // Without contours the box still has its minimums above its maximums; zeros give a blank
  // character, such as a space, an ordinary empty box.
  if (desc.contour_count == 0) box_ = {0, 0, 0, 0};
  describe_character(desc);
  // The counting pass must wait until all parts are loaded, since lines are clamped into the
  // finished box. It streams through the same path as the real output, so the counts match what a
  // sink will receive.
  if (desc.output_form != OutputForm::bitmap) {
    ifx_measure_ops counter;
    for (std::size_t p = 0; p < components_.parts.size(); ++p) {
      if (const auto s = make_part_outline(p, counter, 0, 0); s != FontStatus::ok) return s;
    }
    desc.line_count = counter.lines;
    desc.cubic_count = counter.cubics;
  }
  return FontStatus::ok;
}

FontStatus LibraryFont::make_part_outline(std::size_t part, fm_outline_sink& sink, std::int32_t dx,
                                          std::int32_t dy) {
  if (part >= loaded_.size()) return FontStatus::ok;
  const auto& contours = loaded_[part].contours;
  if (output_form_ == OutputForm::curves) {
    return ifx_emit_curves(contours, sink, dx, dy, transform_.size_class);
  }
  // The box moves with the points, so the clamp yields the same shape at every dx and dy.
  return ifx_emit_lines(contours, sink, {box_[0] + dx, box_[1] + dy, box_[2] + dx, box_[3] + dy},
                        dx, dy, transform_.size_class);
}

FontStatus LibraryFont::ifx_make_outline(const fm_char_desc& desc, fm_outline_sink& sink,
                                         std::int32_t dx, std::int32_t dy) {
  // Needs a successful ifx_make_bitmap for the current character, whose loaded parts it streams.
  // When a step fails its status is returned at once and end_outline is not called.
  if (const auto s = sink.begin_outline(desc); s != FontStatus::ok) return s;
  for (std::size_t i = 0; i < components_.parts.size(); ++i) {
    if (const auto s = make_part_outline(i, sink, dx, dy); s != FontStatus::ok) return s;
  }
  return sink.end_outline();
}

}  // namespace zor::fonts::library
