/*
 * Loads a TrueType font's tables into an image, answers the scaler's requests for tables and
 * glyphs, and turns its fitted points into bounds, segment counts, metrics and contours for a
 * sink. Opening runs in a fixed order of charges, file, scaler and style bits, as the later steps
 * read what the earlier ones stored. After that a matrix is set, a character is selected,
 * make_character fits it and make_outline replays the fitted points. These steps share the
 * scaler's glyph zone, output_ and advance_, so an outline shows whatever was fitted last.
 */
#include "fonts/truetype/back_end.h"

#include <algorithm>
#include <array>

#include "support/bytes.h"

namespace zor::fonts {

namespace {

// Charges of the records whose size no format fixes.
constexpr std::size_t input_record_bytes = 96;
constexpr std::size_t output_record_bytes = 152;
constexpr std::size_t matrix_record_bytes = 36;

/// The tables the image keeps, in the order of its entries and data.
constexpr std::array<std::string_view, 12> kept_tags{
    "head", "hhea", "maxp", "loca", "cmap", "hmtx", "cvt ", "prep", "fpgm", "post", "OS/2", "PCLT"};

// Rounds up to a multiple of four: 5 becomes 8, while 0 and 8 stay as they are. Sizing and placing
// the tables both use it, so the two must keep agreeing.
std::uint64_t rounded(std::uint64_t length) { return (length + 3) & ~std::uint64_t{3}; }

// Converts font units to 8782 per em, adding half the divisor to round: an advance of 1024 in an
// em of 2048 gives 4391. The product is taken in 64 bits, and units must not be zero.
std::int32_t scaled_width(std::uint16_t advance, std::uint16_t units) {
  return static_cast<std::int32_t>((std::int64_t{advance} * 8782 + units / 2) / units);
}

}  // namespace

TrueTypeFont::~TrueTypeFont() = default;

TrueTypeFont::Opened TrueTypeFont::tt_open(const std::string& name,
                                           const FontFileContext& context) {
  std::unique_ptr<TrueTypeFont> font(new TrueTypeFont(context));
  // The charges are kept in the font so that they last as long as it does. They come before the
  // flag test, so a refusal by the pool is reported ahead of a flagged file.
  for (const std::size_t bytes : {output_record_bytes, input_record_bytes, matrix_record_bytes}) {
    auto charge = PoolCharge::take(*context.pool, bytes);
    if (!charge) return {FontStatus::scaler_no_memory, {}};
    font->charges_.push_back(std::move(charge));
  }
  if (context.foreign_flags) return {FontStatus::file_flagged, {}};
  if (const auto status = font->tt_read_font_file(name); status != FontStatus::ok) {
    return {status, {}};
  }
  if (const auto status = font->tt_start_scaler(); status != FontStatus::ok) return {status, {}};
  // The style bits come from tables fetched through the scaler and from its units per em, so this
  // has to follow a successful start.
  font->tt_style_flags();
  return {FontStatus::ok, std::move(font)};
}

FontStatus TrueTypeFont::tt_read_font_file(const std::string& name) {
  auto opened = File::open(name, File::Mode::read);
  if (!opened) return FontStatus::file_unopenable;
  File& file = *opened;
  std::array<char, 12> offsets{};
  if (file.read_at(0, offsets) != File::Read::ok) return FontStatus::file_short;
  const auto count = load<std::uint16_t>(offsets.data() + 4, std::endian::big);
  // The directory must lie in the file before anything is sized by its count.
  if (12 + 16 * std::uint64_t{count} > file.size()) return FontStatus::file_short;
  // This charge is local because the directory is needed only while the image is built; the
  // image's own charge is moved into charges_ at the end.
  auto directory_charge = PoolCharge::take(*context_.pool, 16 * std::size_t{count});
  if (!directory_charge) return FontStatus::font_no_memory;
  std::string directory(16 * std::size_t{count}, '\0');
  if (file.read_at(12, directory) != File::Read::ok) return FontStatus::file_short;

  struct Kept {
    std::size_t entry = 0;
    std::uint64_t offset = 0, length = 0;
    bool found = false;
  };
  std::array<Kept, kept_tags.size()> kept{};
  std::uint64_t data_bytes = 0;
  ByteReader in(directory, std::endian::big);
  for (std::size_t i = 0; i < count; ++i) {
    const std::string_view tag = in.bytes(4);
    in.skip(4);
    const std::uint64_t offset = in.read<std::uint32_t>();
    const std::uint64_t length = in.read<std::uint32_t>();
    // Both values are widened to 64 bits, so a large offset plus a large length cannot wrap around
    // and pass the test.
    if (offset + length > file.size()) return FontStatus::file_short;
    // A table over the offset table or the directory is none that a writer placed there.
    if (length > 0 && offset < 12 + 16 * std::uint64_t{count}) return FontStatus::file_short;
    // Only the place of the glyph data is noted here. glyph() later adds its offsets to
    // glyf_offset_ and checks them against glyf_length_.
    if (tag == "glyf") {
      glyf_offset_ = offset;
      glyf_length_ = static_cast<std::uint32_t>(length);
      continue;
    }
    const auto known = std::find(kept_tags.begin(), kept_tags.end(), tag);
    if (known == kept_tags.end()) continue;
    Kept& table = kept[static_cast<std::size_t>(known - kept_tags.begin())];
    // When a tag occurs twice the later entry wins, so the size of the earlier one is taken out
    // again to keep data_bytes equal to the sum over the kept tables.
    if (table.found) data_bytes -= rounded(table.length);
    table = {i, offset, length, true};
    data_bytes += rounded(length);
  }
  const auto tables = static_cast<std::uint64_t>(
      std::count_if(kept.begin(), kept.end(), [](const Kept& k) { return k.found; }));
  // Two tables of 54 and 5 bytes need 12 + 32 + 56 + 8 = 108 bytes; their data starts at 44 and
  // 100.
  const std::uint64_t size = 12 + 16 * tables + data_bytes;
  auto image_charge = PoolCharge::take(*context_.pool, static_cast<std::size_t>(size));
  if (!image_charge) return FontStatus::font_no_memory;
  // The zero fill also supplies the padding between tables. In the leading 12 bytes only the table
  // count is then set.
  image_.assign(static_cast<std::size_t>(size), '\0');
  store(image_.data() + 4, static_cast<std::uint16_t>(tables), std::endian::big);
  std::size_t entry_at = 12;
  std::uint64_t data_at = 12 + 16 * tables;
  // Entries and data are laid down in the order of kept_tags, whatever the order in the file.
  for (const Kept& table : kept) {
    if (!table.found) continue;
    // The tag, checksum and length are copied as they stand. Only the offset, at byte 8 of the
    // entry, is replaced, because the data has moved from its place in the file to one in the
    // image.
    std::copy_n(directory.data() + 16 * table.entry, 16, image_.data() + entry_at);
    store(image_.data() + entry_at + 8, static_cast<std::uint32_t>(data_at), std::endian::big);
    std::span<char> bytes(image_.data() + data_at, static_cast<std::size_t>(table.length));
    if (!bytes.empty() && file.read_at(table.offset, bytes) != File::Read::ok) {
      return FontStatus::file_short;
    }
    entry_at += 16;
    data_at += rounded(table.length);
  }
  charges_.push_back(std::move(image_charge));
  // The open file is handed over last, since glyph() goes on reading from it for as long as the
  // font exists.
  file_.emplace(std::move(file));
  return FontStatus::ok;
}

FontStatus TrueTypeFont::tt_start_scaler() {
  for (const std::uint32_t bytes : Scaler::tt_scaler_sizes()) {
    auto charge = PoolCharge::take(*context_.pool, bytes);
    if (!charge) return FontStatus::scaler_no_memory;
    charges_.push_back(std::move(charge));
  }
  // The scaler is initialised before it is given the font, and it reaches the font through this
  // object's data() and glyph(), so the image must already be filled.
  if (scaler_.tt_scaler_init() != ScalerCode::ok) return FontStatus::scaler_start;
  if (scaler_.tt_scaler_new_font(*this, context_.cmap_platform, context_.cmap_encoding, output_) !=
      ScalerCode::ok) {
    return FontStatus::font_refused;
  }
  // These two sizes are taken from output_, which was passed to the new-font call, so they cannot
  // be charged together with the fixed blocks above.
  for (const std::size_t block : {3, 4}) {
    auto charge = PoolCharge::take(*context_.pool, output_.memory_sizes[block]);
    if (!charge) return FontStatus::scaler_no_memory;
    charges_.push_back(std::move(charge));
  }
  return FontStatus::ok;
}

namespace {

/// The style bits that the printer table "PCLT" gives.
std::uint16_t pclt_style(std::string_view pclt) {
  ByteReader in(pclt, std::endian::big);
  in.seek(13);
  const auto posture = in.read<std::uint8_t>();
  in.seek(50);
  const auto weight = in.read<std::int8_t>();
  in.seek(52);
  const auto serif = in.read<std::uint8_t>();
  std::uint16_t style = 0;
  // All three fields are read before this test, so a table too short for any of them contributes
  // no bits instead of a partial set.
  if (in.ok()) {
    // Only the low six bits select the serif kind; the upper two are masked off.
    if (const int kind = serif & 0x3F; kind == 0 || kind == 1 || kind == 9) {
      style |= style_sans_serif;
    }
    if (weight > 0) style |= style_bold;
    if (posture & 3) style |= style_italic;
  }
  return style;
}

/// The style bits that the table "OS/2" gives.
std::uint16_t os2_style(std::string_view os2) {
  ByteReader in(os2, std::endian::big);
  in.seek(30);
  const auto family = in.read<std::uint8_t>();
  in.seek(62);
  const auto selection = in.read<std::uint16_t>();
  std::uint16_t style = 0;
  if (in.ok()) {
    if (selection & 0x20) style |= style_bold;
    if (selection & 0x01) style |= style_italic;
    // Byte 30 is the high byte of the family class, so class 8 counts as sans serif whatever its
    // subclass.
    if (family == 8) style |= style_sans_serif;
  }
  return style;
}

/// The pitch bit of a fixed-pitch font, from the first non-zero advance of its metrics.
std::uint16_t pitch_style(std::string_view hmtx, std::uint32_t units) {
  ByteReader metrics(hmtx, std::endian::big);
  std::uint16_t advance = 0;
  // Each entry is an advance followed by a side bearing, which is skipped. At most eight are
  // tried, so leading glyphs of zero width do not hide the pitch.
  for (int i = 0; i < 8 && advance == 0 && metrics.ok(); ++i) {
    advance = metrics.read<std::uint16_t>();
    metrics.skip(2);
  }
  if (advance == 0) return 0;
  // The quotient is 6.5 em over the advance, rounded down. With 1000 units an advance of 600 gives
  // 10 and sets a bit, while 500 gives 13 and sets none.
  const auto pitch = static_cast<std::uint16_t>((6 * units + units / 2) / advance);
  if (pitch == 10) return style_pitch_10;
  if (pitch == 12) return style_pitch_12;
  return 0;
}

}  // namespace

void TrueTypeFont::tt_style_flags() {
  style_ = 0;
  // "PCLT" takes precedence: "OS/2" is consulted only if "PCLT" is absent, even when "PCLT" yields
  // no bits.
  if (const auto pclt = scaler_.tt_scaler_get_table(*this, Table::pclt)) {
    style_ |= pclt_style(*pclt);
  } else if (const auto os2 = scaler_.tt_scaler_get_table(*this, Table::os2)) {
    style_ |= os2_style(*os2);
  }
  const auto post = scaler_.tt_scaler_get_table(*this, Table::post);
  ByteReader fixed(post.value_or(std::string_view()), std::endian::big);
  fixed.seek(12);
  // A zero at offset 12 of "post" marks a proportional font, which gets no pitch bit.
  if (!post || fixed.read<std::uint32_t>() == 0) return;
  const auto hmtx = scaler_.tt_scaler_get_table(*this, Table::hmtx);
  if (!hmtx) {
    style_ |= style_fixed_pitch;
    return;
  }
  style_ |= pitch_style(*hmtx, scaler_.units_per_em());
}

// Offsets here count from the start of the image, not of the file. The view points into image_, so
// it must not outlive the font or a change to the image.
std::optional<std::string_view> TrueTypeFont::data(std::uint32_t offset, std::uint32_t length) {
  if (std::uint64_t{offset} + length > image_.size()) return std::nullopt;
  return std::string_view(image_).substr(offset, length);
}

std::optional<GlyphBytes> TrueTypeFont::glyph(std::uint16_t, std::uint32_t offset,
                                              std::uint32_t length) {
  // The offset is relative to the glyph table, and the 64-bit sum keeps it from wrapping. A bad
  // range, a refused charge and a failed read all give the same empty result.
  if (std::uint64_t{offset} + length > glyf_length_ || !file_) return std::nullopt;
  GlyphBytes bytes;
  // The charge travels with the bytes in the result instead of joining charges_, so it is tied to
  // this one glyph and not to the font.
  bytes.charge = PoolCharge::take(*context_.pool, length);
  if (!bytes.charge) return std::nullopt;
  bytes.bytes.assign(length, '\0');
  if (file_->read_at(glyf_offset_ + offset, bytes.bytes) != File::Read::ok) return std::nullopt;
  return bytes;
}

FontStatus TrueTypeFont::tt_set_matrix(Fixed a, Fixed b, Fixed c, Fixed d) {
  TransformRequest request;
  // The four terms fill the upper left of the matrix; the remaining row and column carry no
  // translation or perspective.
  request.matrix = Matrix{a, b, 0, c, d, 0, 0, 0, frac_one};
  const Fixed weight = context_.x_weight;
  // The diameter grows linearly with the weight: 131072 gives 15663188 / 169 = 92681, plus 92682
  // makes 185363. At 65536 the formula also yields 92682, as 84 / 169 truncates to 0.
  request.pixel_diameter = weight == fixed_one
                               ? 92682
                               : wrap32((239 * (std::int64_t{weight} - 65536) + 84) / 169 + 92682);
  return scaler_.tt_scaler_new_transform(*this, request, output_) == ScalerCode::ok
             ? FontStatus::ok
             : FontStatus::transform_refused;
}

FontStatus TrueTypeFont::tt_new_char(std::uint32_t code) {
  // 0xFFFF asks the scaler for a glyph index, not a code.
  if (code == 0 || code >= 0xFFFF) return FontStatus::not_in_font;
  // The range test above makes the cast lossless. Glyph 0 is the font's missing-character glyph,
  // so finding it counts as not having the character.
  if (scaler_.tt_scaler_new_glyph(*this, static_cast<std::uint16_t>(code), 0, output_) !=
          ScalerCode::ok ||
      output_.glyph_index == 0) {
    return FontStatus::not_in_font;
  }
  return FontStatus::ok;
}

std::int32_t TrueTypeFont::tt_scale() {
  // If the scaler fails, advance_ keeps its last value and the width is computed from that.
  if (scaler_.tt_scaler_glyph_metrics(*this, false, output_) == ScalerCode::ok) {
    advance_ = output_.advance_width;
  }
  const std::int32_t w = scaled_width(advance_, scaler_.units_per_em());
  // Scales by 12500 / 12447, with 6223 as the rounding half: a width of 4391 becomes 4410.
  return static_cast<std::int32_t>((std::int64_t{w} * 12500 + 6223) / 12447);
}

namespace {

/// Widens the bounds of `desc` to take in the point (x, y).
void widen_bounds(fm_char_desc& desc, std::int32_t x, std::int32_t y) {
  // The else branches are enough only because the bounds were seeded with a real point, so no
  // value can lie above the maximum and below the minimum at once.
  if (x > desc.x_max) {
    desc.x_max = x;
  } else if (x < desc.x_min) {
    desc.x_min = x;
  }
  if (y > desc.y_max) {
    desc.y_max = y;
  } else if (y < desc.y_min) {
    desc.y_min = y;
  }
}

/// Adds the contour [start, end] of the glyph zone to the bounds and counts of `desc`.
void contour_stats(const Zone& zone, std::size_t start, std::size_t end, fm_char_desc& desc) {
  // Reads the point after start, so the caller must pass at least two points. A level first step
  // counts as rising.
  bool up = zone.y[start + 1] >= zone.y[start];
  if (desc.winding_fill) desc.run_count += 2;
  for (std::size_t p = start; p <= end; ++p) {
    widen_bounds(desc, zone.x[p], zone.y[p]);
    // The point before the first is the last, so the closing segment is counted too. Each
    // off-curve point yields one quadratic and each pair of neighbouring on-curve points one line,
    // which is also what ContourWriter sends: on, off, on gives one quadratic and one line.
    const std::size_t previous = p == start ? end : p - 1;
    if (!(zone.on_curve[previous] & 1)) {
      desc.quad_count += 1;
    } else if (zone.on_curve[p] & 1) {
      desc.line_count += 1;
    }
    // A run ends where y turns round; level steps change nothing. Corners at y 0, 0, 10, 10 never
    // turn inside the loop, but the closing step falls, so the count is 2 + 1 = 3.
    if (desc.winding_fill && p != start &&
        (up ? zone.y[p] < zone.y[previous] : zone.y[p] > zone.y[previous])) {
      desc.run_count += 1;
      up = !up;
    }
  }
  if (desc.winding_fill && (up ? zone.y[start] < zone.y[end] : zone.y[start] > zone.y[end])) {
    desc.run_count += 1;
  }
}

}  // namespace

void TrueTypeFont::tt_outline_stats(fm_char_desc& desc) {
  desc.line_count = desc.quad_count = desc.cubic_count = 0;
  desc.run_count = 0;
  const Zone& zone = scaler_.glyph_zone();
  bool seeded = false;
  desc.x_min = desc.x_max = desc.y_min = desc.y_max = 0;
  if (output_.outline_present) {
    for (std::int32_t c = 0; c < output_.contour_count; ++c) {
      const auto start = static_cast<std::size_t>(zone.starts[static_cast<std::size_t>(c)]);
      const auto end = static_cast<std::size_t>(zone.ends[static_cast<std::size_t>(c)]);
      if (end <= start) continue;
      // Seeding from the first usable contour keeps the initial zeros out of the box, which would
      // otherwise stretch to the origin. With no such contour the box stays zero. Control points
      // count as well, so the box may exceed the curve.
      if (!seeded) {
        desc.x_min = desc.x_max = zone.x[start];
        desc.y_min = desc.y_max = zone.y[start];
        seeded = true;
      }
      contour_stats(zone, start, end, desc);
    }
  }
  desc.contour_count = output_.outline_present ? output_.contour_count : 0;
}

FontStatus TrueTypeFont::make_character(fm_char_desc& desc) {
  if (scaler_.tt_scaler_outline_fit(*this, output_) != ScalerCode::ok)
    return FontStatus::outline_failed;
  tt_outline_stats(desc);
  // The measured bounds are stored in output_ before the device metrics are requested with it, so
  // this order must stay.
  output_.x_min = desc.x_min, output_.y_min = desc.y_min;
  output_.x_max = desc.x_max, output_.y_max = desc.y_max;
  if (scaler_.tt_scaler_device_metrics(*this, output_) != ScalerCode::ok)
    return FontStatus::metrics_failed;
  // Shifting right by 10 divides by 1024 and rounds down: with x_min 140 and a bearing of 131072,
  // the offset is 140 - 128 = 12.
  desc.x_origin_offset = wrap32(std::int64_t{desc.x_min} - (output_.left_side_bearing.x >> 10));
  desc.y_origin_offset = wrap32(std::int64_t{desc.y_max} - (output_.left_side_bearing.y >> 10));
  desc.reference_x = desc.reference_y = 0;
  desc.x_em_units = desc.y_em_units = 8782;
  if (scaler_.tt_scaler_glyph_metrics(*this, true, output_) == ScalerCode::ok) {
    advance_ = output_.advance_width;
  }
  desc.escapement = scaled_width(advance_, scaler_.units_per_em());
  return FontStatus::ok;
}

namespace {

/// Writes the contours of the glyph zone, moved by (dx, dy), to a sink. An off-curve point
/// between two others is the control point of a quadratic; between two off-curve points lies
/// the on-curve point midway.
class ContourWriter {
 public:
  ContourWriter(const Zone& zone, fm_outline_sink& sink, std::int32_t dx, std::int32_t dy)
      : zone_(zone), sink_(sink), dx_(dx), dy_(dy) {}

  /// Writes the contour [start, end]; the first failure of the sink ends it.
  FontStatus write(std::size_t start, std::size_t end, bool reversed) {
    // Assigning the status here starts each contour afresh, so one writer can serve the whole
    // outline.
    status_ = sink_.begin_contour(reversed ? 1 : 0);
    Point first = at(start), begin = first;
    std::optional<Point> pending;
    std::size_t p = start + 1;
    // A contour that starts off the curve needs another starting point: the next point if that is
    // on the curve, else the midpoint to it, with the next point held as control. The first point
    // is kept for close(). Four off-curve points (0,0), (10,0), (10,10), (0,10) begin at (5,0) and
    // give four quadratics.
    if (!on(start)) {
      if (on(start + 1)) {
        begin = at(start + 1);
      } else {
        begin = mid(first, at(start + 1));
        pending = at(start + 1);
      }
      p = start + 2;
    }
    send([&] { return sink_.move_to(begin.x, begin.y); });
    for (; p <= end && status_ == FontStatus::ok; ++p)
      point(at(p), on(p), pending);
    close(on(start), first, begin, pending);
    send([&] { return sink_.end_contour(); });
    return status_;
  }

 private:
  struct Point {
    std::int32_t x, y;
  };

  [[nodiscard]] Point at(std::size_t p) const {
    return Point{wrap32(std::int64_t{zone_.x[p]} + dx_), wrap32(std::int64_t{zone_.y[p]} + dy_)};
  }
  static Point mid(Point a, Point b) {
    // The sum is formed in 64 bits so it cannot overflow, and the shift rounds down: 3 and 4 give
    // 3, -3 and -4 give -4.
    return Point{static_cast<std::int32_t>((std::int64_t{a.x} + b.x) >> 1),
                 static_cast<std::int32_t>((std::int64_t{a.y} + b.y) >> 1)};
  }
  [[nodiscard]] bool on(std::size_t p) const { return (zone_.on_curve[p] & 1) != 0; }
  /// Makes the sink call `call` unless an earlier call was refused: a refusal ends the walk.
  template <class Call>
  void send(Call call) {
    if (status_ == FontStatus::ok) status_ = call();
  }

  /// One point after the contour's start, on the curve or not.
  void point(Point here, bool on_curve, std::optional<Point>& pending) {
    // An off-curve point draws nothing by itself; it waits in pending until the next point fixes
    // where its curve ends.
    if (on_curve) {
      send([&] {
        return pending ? sink_.quad_to(pending->x, pending->y, here.x, here.y)
                       : sink_.line_to(here.x, here.y);
      });
      pending.reset();
    } else {
      if (pending) {
        const Point m = mid(*pending, here);
        send([&] { return sink_.quad_to(pending->x, pending->y, m.x, m.y); });
      }
      pending = here;
    }
  }

  /// Back to where the contour began, by its first point.
  void close(bool first_on, Point first, Point begin, const std::optional<Point>& pending) {
    if (first_on) {
      send([&] {
        return pending ? sink_.quad_to(pending->x, pending->y, first.x, first.y)
                       : sink_.line_to(first.x, first.y);
      });
    } else {
      if (pending) {
        const Point m = mid(*pending, first);
        send([&] { return sink_.quad_to(pending->x, pending->y, m.x, m.y); });
      }
      // The first point was off the curve and has not been drawn yet, so it becomes the control
      // point of the last curve, ending at the substitute start.
      send([&] { return sink_.quad_to(first.x, first.y, begin.x, begin.y); });
    }
  }

  const Zone& zone_;
  fm_outline_sink& sink_;
  std::int32_t dx_, dy_;
  FontStatus status_ = FontStatus::ok;
};

}  // namespace

FontStatus TrueTypeFont::make_outline(const fm_char_desc& desc, fm_outline_sink& sink,
                                      std::int32_t dx, std::int32_t dy) {
  // This test precedes any call to the sink, so a refused form leaves the sink untouched.
  if (desc.output_form == OutputForm::refused) return FontStatus::backend_form_refused;
  if (const auto status = sink.begin_outline(desc); status != FontStatus::ok) return status;
  const Zone& zone = scaler_.glyph_zone();
  ContourWriter writer(zone, sink, dx, dy);
  const std::int32_t contours = output_.outline_present ? output_.contour_count : 0;
  for (std::int32_t c = 0; c < contours; ++c) {
    const auto start = static_cast<std::size_t>(zone.starts[static_cast<std::size_t>(c)]);
    const auto end = static_cast<std::size_t>(zone.ends[static_cast<std::size_t>(c)]);
    // Skips the same short contours as the statistics do; write() needs a second point.
    if (end <= start) continue;
    const FontStatus status = writer.write(start, end, zone.reversed[static_cast<std::size_t>(c)]);
    // A failure returns at once, so end_outline is reached only when every contour was accepted.
    if (status != FontStatus::ok) return status;
  }
  return sink.end_outline();
}

}  // namespace zor::fonts
