// What the outline rasterizer and the font back ends share about the character being made.
//
// A back end never draws. It fills the character description `fm_char_desc` from its make-character
// operation and then streams its scaled, hinted outline into an `fm_outline_sink`, whose eight
// operations belong to whoever consumes the outline: the scan converter draws a bitmap, the outline
// builder stores an outline record, and the counting flattener only counts. Coordinates are whole
// sub-pixels of a per-axis grid (64 a pixel for TrueType, 16 for Type 1).
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>

namespace zor::fonts {

/// The font rasterizer's 16-bit statuses, which pass up through the font manager unchanged.
enum class [[nodiscard]] FontStatus : std::uint16_t {
  ok = 0,
  // The font manager's own.
  alignment_above_four = 1,      // a row alignment kind above 4
  no_library = 3,                // a library font without a font library, or no library file
  library_unreadable = 4,        // the library file cannot be read or does not hold together
  wrong_plugin_set = 5,          // 3, 5, 7 or 15 plug-in fonts, but not the expected ones
  plugin_count_refused = 8,      // another number of plug-in fonts, or mixed technologies
  alignment_zero = 9,            // row alignment kind 0
  cache_refused = 32,            // the cache is open already, or has no room for its rings
  layer_open = 33,               // the font-file layer is open already
  name_too_long = 0x33,          // a font name of more than 62 characters
  unknown_technology = 0x34,     // technology bits 0x3000
  no_font_context = 0x35,        // no current font, or no room for a font context
  symbol_set_missing = 0x36,     // no such symbol set
  number_not_listed = 0x41,      // a library font number the font-file list lacks
  file_unopened = 0x42,          // the font file cannot be opened
  not_a_space = 0x45,            // a character of no font of the chain that is no space
  escapement_area_small = 0x47,  // the escapements' output area is too small
  kerning_kind_refused = 0x51,   // pair kerning of a kind other than 0 and 1
  no_ring = 0x5c,                // no room for the font-file ring
  kerning_refused = 0x61,        // pair kerning of a Type 1 or TrueType font
  no_work_buffer = 602,          // no room for the 16 KB character-data buffer
  transform_out_of_range = 603,  // more than a pixel a design unit
  scale_out_of_range = 604,      // units per pixel outside 1..32768
  shear_refused = 606,           // obliquing beyond 45 degrees, or a numeric failure first
  singular_matrix = 608,         // a transformation of no area
  all_files_in_use = 0x323,      // the open-file limit reached and no file can be closed
  no_file_context = 0x324,       // no room for a font-file context
  too_many_parts = 805,          // a compound library character of more than ten parts
  plugin_unopened = 806,         // a plug-in font of the chain cannot be opened
  // The rasterizer's and the back ends'.
  no_memory = 63,            // a block of the character cache could not be had
  not_in_font = 64,          // no glyph for the code, or the scaler refused it
  window_empty = 72,         // the image window holds no pixel
  crossing_outside = 74,     // the run store overflowed, or an edge left the bitmap
  outline_full = 93,         // no memory for an outline record, or more than it was sized for
  file_unopenable = 400,     // the font file cannot be opened
  font_no_memory = 401,      // no memory for the table directory or the font image
  file_flagged = 402,        // the font-file context carries a flag that no TrueType font takes
  scaler_no_memory = 403,    // no memory for the scaler's records or blocks
  scaler_sizing = 404,       // the scaler's sizing step failed
  scaler_start = 405,        // the scaler's initialisation failed
  font_refused = 406,        // the scaler refused the font
  transform_refused = 407,   // the scaler refused the transformation
  outline_failed = 408,      // the scaler could not build the grid-fitted outline
  file_short = 413,          // the file is shorter than its directory says, or a seek failed
  metrics_failed = 414,      // the scaler could not compute the device metrics
  too_large = 600,           // the bitmap would not fit its size fields or its byte limit
  font_data_unusable = 605,  // the library font data of the selected font cannot be used
  no_contours = 607,         // a character without contours (a space): a head-only record
  form_refused = 950,        // an output form that the technology cannot give
  backend_form_refused = 953,
};

/// The font technology, as bits 0x3000 of the font specification's flags.
enum class Technology : std::uint16_t { library = 0, type1 = 4096, truetype = 8192 };

/// The low four bits of the specification's flags.
enum class OutputForm : std::int16_t { bitmap = 0, lines = 1, refused = 2, curves = 3 };

/// The sub-pixel grid of one axis: `pixel` sub-pixels a pixel, a power of two.
struct AxisGrid {
  std::int32_t pixel = 64;
  std::int32_t half = 32;
  std::int32_t mask = -64;  // value AND mask floors to a whole pixel
  std::int32_t shift = 6;

  [[nodiscard]] static constexpr AxisGrid of_shift(std::int32_t shift) {
    const std::int32_t pixel = std::int32_t{1} << shift;
    return {pixel, pixel / 2, -pixel, shift};
  }
};

/// The current character, filled by the back end's make-character operation. Coordinates are
/// sub-pixels; the counts size the bitmap's run store and the outline record.
struct fm_char_desc {
  OutputForm output_form = OutputForm::bitmap;
  std::int32_t contour_count = 0;
  std::int32_t point_capacity = 0;
  std::int32_t segment_capacity = 0;
  std::int32_t outline_size = 0;
  std::int16_t x_unit = 64;
  std::int16_t y_unit = 64;
  std::int32_t escapement = 0;  // units of which `x_em_units` make one em
  std::int32_t box_left = 0, box_bottom = 0, box_right = 0, box_top = 0;
  std::int32_t x_origin_offset = 0;
  std::int32_t y_origin_offset = 0;
  std::int32_t run_count = 0;  // y-monotone pieces; counted only while winding fill is on
  std::int32_t x_min = 0, x_max = 0, y_min = 0, y_max = 0;
  std::int64_t line_count = 0;
  std::int64_t quad_count = 0;
  std::int64_t cubic_count = 0;
  std::int16_t reference_x = 0, reference_y = 0;
  std::int32_t left_extent = 0, right_extent = 0;
  std::int16_t x_em_units = 8782;
  std::int16_t y_em_units = 8782;
  // Library fonts: the compound character's orientation code (bit value 2 mirrors the design x
  // axis), and whether its first part is mirrored about its own middle, so that the glyph origin
  // is reflected about the middle of the black box instead of the part being moved.
  std::int16_t orientation = 0;
  bool mirror_in_place = false;
  // Read by the back end: whether the scan converter fills by winding, so runs must be counted.
  bool winding_fill = false;
};

/// The eight outline operations. Each returns `FontStatus::ok` to go on; any other status makes the
/// back end stop and return it. A contour is closed back to its first point.
class fm_outline_sink {
 public:
  virtual ~fm_outline_sink() = default;
  virtual FontStatus begin_outline(const fm_char_desc& desc) = 0;
  virtual FontStatus end_outline() = 0;
  /// `orientation` is the contour's winding sense as the back end knows it, 1 or 0.
  virtual FontStatus begin_contour(int orientation) = 0;
  virtual FontStatus end_contour() = 0;
  virtual FontStatus move_to(std::int32_t x, std::int32_t y) = 0;
  virtual FontStatus line_to(std::int32_t x, std::int32_t y) = 0;
  virtual FontStatus quad_to(std::int32_t cx, std::int32_t cy, std::int32_t x, std::int32_t y) = 0;
  virtual FontStatus cubic_to(std::int32_t c1x, std::int32_t c1y, std::int32_t c2x,
                              std::int32_t c2y, std::int32_t x, std::int32_t y) = 0;
};

/// Discards the outline: the base of sinks that only count.
class NullSink : public fm_outline_sink {
 public:
  FontStatus begin_outline(const fm_char_desc&) override { return FontStatus::ok; }
  FontStatus end_outline() override { return FontStatus::ok; }
  FontStatus begin_contour(int) override { return FontStatus::ok; }
  FontStatus end_contour() override { return FontStatus::ok; }
  FontStatus move_to(std::int32_t, std::int32_t) override { return FontStatus::ok; }
  FontStatus line_to(std::int32_t, std::int32_t) override { return FontStatus::ok; }
  FontStatus quad_to(std::int32_t, std::int32_t, std::int32_t, std::int32_t) override {
    return FontStatus::ok;
  }
  FontStatus cubic_to(std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                      std::int32_t) override {
    return FontStatus::ok;
  }
};

/// Passes every operation on to `inner` and keeps the current point: the base of the sinks that
/// change only how curves arrive.
class ForwardingSink : public fm_outline_sink {
 public:
  explicit ForwardingSink(fm_outline_sink& inner) : inner_(inner) {}

  FontStatus begin_outline(const fm_char_desc& desc) override { return inner_.begin_outline(desc); }
  FontStatus end_outline() override { return inner_.end_outline(); }
  FontStatus begin_contour(int orientation) override { return inner_.begin_contour(orientation); }
  FontStatus end_contour() override { return inner_.end_contour(); }
  FontStatus move_to(std::int32_t x, std::int32_t y) override {
    x_ = x, y_ = y;
    return inner_.move_to(x, y);
  }
  FontStatus line_to(std::int32_t x, std::int32_t y) override {
    x_ = x, y_ = y;
    return inner_.line_to(x, y);
  }
  FontStatus quad_to(std::int32_t cx, std::int32_t cy, std::int32_t x, std::int32_t y) override {
    x_ = x, y_ = y;
    return inner_.quad_to(cx, cy, x, y);
  }
  FontStatus cubic_to(std::int32_t c1x, std::int32_t c1y, std::int32_t c2x, std::int32_t c2y,
                      std::int32_t x, std::int32_t y) override {
    x_ = x, y_ = y;
    return inner_.cubic_to(c1x, c1y, c2x, c2y, x, y);
  }

 protected:
  fm_outline_sink& inner_;
  std::int32_t x_ = 0, y_ = 0;  // the current point
};

/// The two operations of a font back end that the rasterizer drives for one character.
class CharacterMaker {
 public:
  virtual ~CharacterMaker() = default;
  /// Prepares the selected character and fills `desc`: outline statistics, extremes and metrics.
  virtual FontStatus make_character(fm_char_desc& desc) = 0;
  /// Streams the character prepared last into `sink`, every coordinate moved by (dx, dy); `desc`
  /// is the description as the rasterizer completed it, handed to the sink's `begin_outline`.
  virtual FontStatus make_outline(const fm_char_desc& desc, fm_outline_sink& sink, std::int32_t dx,
                                  std::int32_t dy) = 0;
  /// The move, in the outline's sub-pixels, of the reference point of the character prepared
  /// last when it moves by `dx` escapement units along the design x axis: library fonts, whose
  /// glyph origin lies at that point. Other technologies place their origin otherwise: no move.
  [[nodiscard]] virtual std::pair<std::int32_t, std::int32_t> reference_shift(
      std::int32_t dx) const {
    static_cast<void>(dx);
    return {0, 0};
  }
  /// A compound character's parts, each streamed on its own so that their union is drawn.
  [[nodiscard]] virtual std::size_t part_count() const { return 1; }
  /// Streams part `part` alone, without the outline's begin and end.
  virtual FontStatus make_part_outline(std::size_t part, fm_outline_sink& sink, std::int32_t dx,
                                       std::int32_t dy) {
    static_cast<void>(part), static_cast<void>(sink), static_cast<void>(dx), static_cast<void>(dy);
    return FontStatus::form_refused;
  }
};

/// The bytes of the font manager's work buffer, charged to the pool of font files once: it bounds
/// what the library and Type 1 back ends hold of one character, its data and decoded contours or
/// its outline.
inline constexpr std::size_t work_buffer_bytes = 16384;

/// A memory budget that blocks are charged to: the font manager's pools. A charge is a byte count,
/// fixed by the records' stated sizes whatever the size of the objects that hold them.
class MemoryPool {
 public:
  virtual ~MemoryPool() = default;
  [[nodiscard]] virtual bool take(std::size_t bytes) = 0;
  virtual void give_back(std::size_t bytes) = 0;
};

/// One charge held against a pool, given back when it is destroyed.
class PoolCharge {
 public:
  PoolCharge() = default;
  PoolCharge(MemoryPool& pool, std::size_t bytes) : pool_(&pool), bytes_(bytes) {}
  PoolCharge(PoolCharge&& other) noexcept
      : pool_(std::exchange(other.pool_, nullptr)), bytes_(other.bytes_) {}
  PoolCharge& operator=(PoolCharge&& other) noexcept {
    if (this != &other) {
      release();
      pool_ = std::exchange(other.pool_, nullptr);
      bytes_ = other.bytes_;
    }
    return *this;
  }
  ~PoolCharge() { release(); }

  /// A charge of `bytes`, or an empty one when the pool refuses it.
  [[nodiscard]] static PoolCharge take(MemoryPool& pool, std::size_t bytes) {
    return pool.take(bytes) ? PoolCharge(pool, bytes) : PoolCharge();
  }
  [[nodiscard]] explicit operator bool() const { return pool_ != nullptr; }
  [[nodiscard]] std::size_t bytes() const { return pool_ ? bytes_ : 0; }

 private:
  void release() {
    if (pool_) pool_->give_back(bytes_);
    pool_ = nullptr;
  }
  MemoryPool* pool_ = nullptr;
  std::size_t bytes_ = 0;
};

}  // namespace zor::fonts
