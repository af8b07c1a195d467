/*
 * Turns the plot dispatcher's drawing calls into elements of a Computer Graphics Metafile, at 400
 * coordinate units to the inch. The dispatcher reaches the functions through `cgm_operations`,
 * registered for a range of device kinds. `cgm_open` resets the one static `CgmDriver` and fills
 * it from the options; the header is written later, by the first operation that calls
 * `cgm_ensure_open`. The driver remembers the fill style and text attributes written last, so that
 * unchanged ones are not written again. Direct colours go through `cgm_record_rgb`, and larger
 * polygons through `cgm_polygon_set`.
 */
#include "display/plot/cgm/cgm_driver.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "display/maps/pages.h"
#include "display/plot/cgm/cgm_interface.h"
#include "display/plot/cgm/pen_table.h"
#include "display/plot/dispatch/dispatch.h"
#include "display/plot/dispatch/image_resolution.h"
#include "display/plot/options/keywords.h"
#include "display/plot/replay/graphic_files.h"
#include "display/symbols/colour_models.h"
#include "display/symbols/device_colours.h"
#include "display/symbols/loops.h"
#include "display/symbols/patterns.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/names.h"

namespace zor::drawing::plot {
namespace {

using cgm_writer::WriterCode;
using symbols::ColourFields;

// Tied to the scaling factor in `cgm_write_header`: 25.4 mm divided by 400 is the 0.0635 mm per
// unit written there. Change both together or the plot gets the wrong size.
constexpr double vdc_per_inch = 400;
constexpr std::int32_t largest_page = 400000;
constexpr int pending_entries = 4096;
constexpr int pen_mode = 216;
constexpr int cells_a_band = 16000;
constexpr std::size_t tile_bytes = 8192;
constexpr int pattern_slots = 100;

enum class Style { unset = -1, solid = 0, pattern = 1 };

/// The text attributes written last; -1 before the first text of a picture.
struct TextCache {
  double angle = -1;
  double slant = -1;
  double height = -1;
  double width = -1;
  double spacing = -1;
  std::array<int, 3> colour{-1, -1, -1};
};

struct CgmDriver {
  std::string name;
  bool conversion = false;
  // 3 is the character encoding and 4 clear text; 0 is binary. The precisions are written in a
  // different form for each.
  int encoding = 0;
  bool direct = true;
  bool wide = true;  ///< 32-bit integers
  bool opaque = false;
  VdcBox extent{0, 0, 32767, 32767};
  double scale = 1;
  double units = 1;
  bool open = false;
  bool failed = false;  ///< The header could not be written: nothing more is.
  int edge_flag = 0;
  Style style = Style::unset;
  TextCache text;
  // Colour table entries that arrive before the header is written, by index; a red of -1 marks an
  // entry not set. Filled only for indexed colour.
  std::vector<std::array<int, 3>> pending;
};

CgmDriver& driver() {
  static CgmDriver d;
  return d;
}

/// A real held to the range of VDC; 0 for what is not a number.
std::int64_t vdc_of(double value) {
  if (!std::isfinite(value)) return 0;
  // The clamp comes before the cast, because converting a double outside the integer's range is
  // undefined. Fractions are cut towards 0, so 12.9 gives 12 and -12.9 gives -12.
  return static_cast<std::int64_t>(std::clamp(std::trunc(value), -2147483647.0, 2147483647.0));
}

int local_precision() { return driver().encoding == 4 ? 255 : 8; }

Colour rgb_colour(const std::array<int, 3>& rgb) { return Colour::direct(rgb[0], rgb[1], rgb[2]); }

/// A record as the colour routines write it: red, green and blue through the pen table, or the
/// device index; nothing for an index below 0.
std::optional<Colour> written_colour(const ColorRecord& record) {
  if (driver().direct) return rgb_colour(cgm_record_rgb(cgm_pen_colour(pen_mode, record)));
  std::int32_t pixel = 0;
  symbols::CMPIDX(record, pixel);
  if (pixel < 0) return std::nullopt;
  return Colour::indexed(pixel);
}

/// The colour of the cells of a tile or an image, without the pen table.
Colour cell_colour(const ColorRecord& record) {
  if (driver().direct) return rgb_colour(cgm_record_rgb(record));
  std::int32_t pixel = 0;
  symbols::CMPIDX(record, pixel);
  // A cell cannot be left out of the array, so an index below 0 becomes 0 here, where
  // `written_colour` gives nothing.
  return Colour::indexed(std::max(pixel, 0));
}

// The header.

void write_precisions(const CgmDriver& d) {
  const bool text = d.encoding == 4;
  const bool character = d.encoding == 3;
  const std::vector<std::int64_t> integers =
      text ? (d.wide ? std::vector<std::int64_t>{-2147483647, 2147483647}
                     : std::vector<std::int64_t>{-32767, 32767})
           : std::vector<std::int64_t>{d.wide ? 32 : 16};
  (void)CGMIntPrecision(integers);
  const std::vector<double> reals = text        ? std::vector<double>{-32768.0, 32767.0, 2}
                                    : character ? std::vector<double>{10, -10, -10, 0}
                                                : std::vector<double>{1, 16, 16};
  (void)CGMRealPrecision(reals);
  const std::vector<std::int64_t> index = text        ? std::vector<std::int64_t>{0, 255}
                                          : character ? std::vector<std::int64_t>{10}
                                                      : std::vector<std::int64_t>{16};
  (void)CGMIndexPrecision(index);
  const std::vector<std::int64_t> colour = text        ? std::vector<std::int64_t>{255}
                                           : character ? std::vector<std::int64_t>{10}
                                                       : std::vector<std::int64_t>{16};
  (void)CGMColourPrecision(colour);
  (void)CGMColourIndexPrecision(index);
}

std::vector<std::int64_t> vdc_precision(const CgmDriver& d) {
  if (d.encoding == 4)
    return d.wide ? std::vector<std::int64_t>{-2147483647, 2147483647}
                  : std::vector<std::int64_t>{-32767, 32767};
  return {d.wide ? 32 : 16};
}

// The elements must keep this order: metafile descriptor, picture descriptor, then picture body.
// Only the status of the first call is returned.
int cgm_write_header(const CgmDriver& d, std::string_view description) {
  if (const int status = CGMBeginMetafile(d.name, d.encoding, 0, "", 40000, stderr); status != 0)
    return status;
  (void)CGMMetafileVersion(1);
  if (!description.empty()) (void)CGMMetafileDescription(description);
  (void)CGMMetafileElementList({});
  (void)CGMVdcType(0);
  write_precisions(d);
  (void)CGMMaxColourIndex(256);
  (void)CGMColorValueExtent({0, 0, 0}, {255, 255, 255});
  // The extent is written before the picture body sets its own VDC precision. With 32-bit integers
  // the precision is therefore declared here as well, or a reader would take the extent in the
  // default 16 bits.
  if (d.wide) {
    (void)CGMBeginMetafileDef();
    (void)CGMVDCIntPrecision(vdc_precision(d));
    (void)CGMEndMetafileDef();
  }
  (void)CGMBeginPicture("");
  (void)CGMScalingMode(1, 0.0635);
  (void)CGMVDCExtent(d.extent);
  (void)CGMLineWidthSpecMode(0);
  (void)CGMColourSelectionMode(d.direct ? 1 : 0);
  (void)CGMBeginPictureBody();
  (void)CGMTransparency(d.opaque ? 0 : 1);
  (void)CGMVDCIntPrecision(vdc_precision(d));
  (void)CGMTextPrecision(2);
  (void)CGMLineWidth(1);
  return 0;
}

/// Writes the header once; false when it could not be, and from then on.
bool cgm_ensure_open() {
  CgmDriver& d = driver();
  if (d.open) return true;
  if (d.failed) return false;
  // The page is read here and not in `cgm_open`, so the extent is that of the page when the header
  // goes out. In conversion mode the extent measured from the input file stands.
  if (!d.conversion) {
    const auto page = UPDPAG();
    d.extent = {vdc_of(page[0] * vdc_per_inch), vdc_of(page[1] * vdc_per_inch),
                vdc_of(page[2] * vdc_per_inch), vdc_of(page[3] * vdc_per_inch)};
  }
  if (cgm_write_header(d, "") != 0) {
    NONFTL("Unable to open CGM metafile");
    d.failed = true;
    return false;
  }
  if (!d.direct) {
    // Starts at 1 because `cgm_colour_table` takes no entry 0. Once `open` is set, later entries
    // go straight to the metafile.
    for (std::size_t n = 1; n < d.pending.size(); ++n) {
      const auto& rgb = d.pending[n];
      if (rgb[0] != -1) (void)CGMColourTable(static_cast<std::int64_t>(n), std::span(&rgb, 1));
    }
  }
  d.open = true;
  return true;
}

// Opening and the picture.

/// Conversion mode: the options of the graphic file to convert, and its measured extent.
std::int32_t open_conversion(CgmDriver& d, std::int32_t& encoding_value) {
  std::string input;
  if (kwd_get_string("INPUT", input) != 0 || input.empty()) return -1;
  DispatchBlock& block = updcmn();
  block.input_name = ANAME(input, PathCode::optional_file);
  float scale = 1;
  (void)kwd_get_real("SCALE", scale);
  d.scale = scale;
  (void)kwd_get_int("ENCODING", encoding_value);
  std::int32_t indexed = 0;
  std::int32_t narrow = 0;
  std::int32_t opaque = 0;
  (void)kwd_get_int("INDEXED", indexed);
  (void)kwd_get_int("16BIT", narrow);
  (void)kwd_get_int("OPAQUE", opaque);
  d.direct = indexed == 0;
  d.wide = narrow == 0;
  d.opaque = opaque > 0;
  const GraphicExtent measured = GRAEXT(block.input_name);
  if (measured.status != 0 || !(measured.units[1] > 0)) return -1;
  const auto& m = measured.box;
  d.units = measured.units[1];
  // A scale of 0 counts as 1 for the extent; `d.scale` itself is passed on as read.
  const double s = d.scale == 0 ? 1 : d.scale;
  const std::array<double, 4> inches{m[0] / d.units, m[1] / d.units, m[2] / d.units,
                                     m[3] / d.units};
  if (!extent_fits_page(inches, s * vdc_per_inch, block.input_name)) return -1;
  // From file units to inches, then to scaled VDC: 10 at 2 units to the inch and a scale of 0.5 is
  // 5 inches and gives 1000.
  const auto vdc = [&](double v) { return vdc_of(v / d.units * s * vdc_per_inch); };
  d.extent = {vdc(m[0]), vdc(m[1]), vdc(m[2]), vdc(m[3])};
  return 0;
}

// The extent set here only stands until `cgm_ensure_open` takes the page's. INDEXED is not read in
// this mode, so colours stay direct.
void open_normal(CgmDriver& d) {
  d.extent = {0, 0, 32767, 32767};
  d.units = maps::VALPGE(4);
  std::int32_t narrow = 0;
  std::int32_t opaque = 0;
  if (kwd_get_int("16BIT", narrow) == 0 && narrow > 0) d.wide = false;
  if (kwd_get_int("OPAQUE", opaque) == 0 && opaque > 0) d.opaque = true;
}

std::int32_t cgm_open(std::int32_t kind, std::string_view name) {
  CgmDriver& d = driver();
  d = CgmDriver{};
  // A blank name selects conversion mode, which writes to stdout and takes its input from the
  // INPUT keyword.
  d.conversion = name.empty() || name.find_first_not_of(' ') == std::string_view::npos;
  // Two steps lead to the writer's encoding: kind 4 gives 0 and then 3, character; kind 5 gives 2
  // and then 4, clear text; other kinds give 1 and then 0, binary. In conversion mode the ENCODING
  // keyword can replace the value in between.
  std::int32_t encoding_value = kind == 4 ? 0 : kind == 5 ? 2 : 1;
  if (d.conversion) {
    if (open_conversion(d, encoding_value) != 0) return -1;
  } else {
    open_normal(d);
  }
  updcmn().output_scale = d.scale;
  d.name = d.conversion ? "stdout" : std::string(name);
  d.encoding = encoding_value == 1 ? 0 : encoding_value == 2 ? 4 : 3;
  if (!d.direct) d.pending.assign(pending_entries, {-1, -1, -1});
  std::string calibration;
  if (d.conversion && kwd_get_string("CALIBR", calibration) == 0 && !calibration.empty())
    return cal_read(calibration);
  return 0;
}

std::optional<DeviceDescription> cgm_begin() {
  CgmDriver& d = driver();
  // A new picture starts from the metafile's defaults, so the first text has to write its
  // attributes again.
  d.text = TextCache{};
  // In conversion mode the header waits for the first operation that needs it; colour table
  // entries that come earlier are held in `pending`.
  if (!d.conversion) (void)cgm_ensure_open();
  const PageSize size = GRAPSZ(static_cast<float>(d.scale), static_cast<float>(d.units));
  const double width = size.width;
  const double height = size.height;
  DeviceDescription description;
  description.width = static_cast<std::int32_t>(
      std::clamp<std::int64_t>(vdc_of(width * vdc_per_inch), 0, largest_page));
  description.height = static_cast<std::int32_t>(
      std::clamp<std::int64_t>(vdc_of(height * vdc_per_inch), 0, largest_page));
  description.resolution = vdc_per_inch;
  description.words =
      d.direct ? std::array<std::int32_t, 14>{0, 1, 0, 1, 1, 0, 0, 1, 0, 0, 0, 0, 4000, 1}
               : std::array<std::int32_t, 14>{0, 1, 0, 1, 1, 0, 0, 0, 256, 216, 40, 0, 4000, 1};
  cgm_load_pens("CGM.CLR");
  std::int32_t image_resolution = 0;
  // The resolution becomes a whole number of VDC per image cell, used only above 1: IMGRES 100
  // gives 4, while 300 gives 1 and changes nothing.
  if (kwd_get_int("IMGRES", image_resolution) == 0 && image_resolution > 0 &&
      static_cast<std::int32_t>(vdc_per_inch) / image_resolution > 1)
    (void)set_image_resolution(static_cast<std::int32_t>(vdc_per_inch) / image_resolution);
  symbols::pat_table_alloc(pattern_slots);
  return description;
}

void cgm_end() {
  CgmDriver& d = driver();
  // Opening here too gives a plot without any drawing a complete metafile, header and end.
  if (cgm_ensure_open() && CGMEndMetafile() == WriterCode::write_failed)
    NONFTL("Error writing %1%.", d.name);
  d.open = false;
  symbols::pat_table_free();
}

// Colours.

void cgm_colour_table(std::int32_t entry, const ColorRecord& record) {
  CgmDriver& d = driver();
  if (entry <= 0) return;
  const auto rgb = cgm_record_rgb(record);
  // Before the header an entry can only be held back, and only indexed mode holds it. Once the
  // metafile is open it is written in either mode. Entries of 0 or less are dropped.
  if (d.open) {
    (void)CGMColourTable(entry, std::span(&rgb, 1));
  } else if (!d.direct && entry < pending_entries) {
    d.pending[static_cast<std::size_t>(entry)] = rgb;
  }
}

void cgm_line_colour(const ColorRecord& record) {
  if (!cgm_ensure_open()) return;
  if (const auto colour = written_colour(record)) (void)CGMLineColour(*colour);
}

void cgm_marker_colour(const ColorRecord& record) {
  if (!cgm_ensure_open()) return;
  if (const auto colour = written_colour(record)) (void)CGMMarkerColour(*colour);
}

void set_style(Style style) {
  CgmDriver& d = driver();
  // `Style::unset` equals neither real style, so the first fill writes its element.
  if (d.style == style) return;
  (void)CGMFillIntStyle(style == Style::solid ? 1 : 2);
  d.style = style;
}

void cgm_fill_colour(const ColorRecord& record) {
  if (!cgm_ensure_open()) return;
  const auto colour = written_colour(record);
  // The style becomes solid even when there is no colour to write; the fill colour set before then
  // stays in force.
  set_style(Style::solid);
  if (colour) (void)CGMFillColour(*colour);
}

void cgm_solid_fill(std::int32_t index) {
  // In direct mode the index is wrapped in a record and coloured through the pen table. It is held
  // to 32767 to fit the record's 16 bits. A negative index counts by its absolute value here,
  // while indexed mode ignores it.
  if (driver().direct) {
    ColourFields f;
    f.index = static_cast<std::int16_t>(std::min(std::abs(index), 32767));
    f.black = symbols::colour_scale;
    cgm_fill_colour(f.record());
    return;
  }
  if (!cgm_ensure_open() || index < 0) return;
  set_style(Style::solid);
  (void)CGMFillColour(Colour::indexed(index));
}

// Lines and areas.

void cgm_polyline(std::span<const OutputPoint> points) {
  if (!cgm_ensure_open()) return;
  // Kept from line to line: most lines are short and many.
  static std::vector<std::int32_t> xs;
  static std::vector<std::int32_t> ys;
  xs.resize(points.size());
  ys.resize(points.size());
  for (std::size_t i = 0; i < points.size(); ++i) {
    xs[i] = points[i].x;
    ys[i] = points[i].y;
  }
  (void)CGMPolyline(xs, ys);
}

void cgm_line_width(std::int32_t& width) {
  if (!cgm_ensure_open()) return;
  (void)CGMLineWidth(std::max(width, 1));
}

void cgm_polygon(std::span<const OutputPoint> points) {
  if (!cgm_ensure_open()) return;
  // Longer rings are split into loops, so that holes and separate parts come out as such. Only
  // this way carries the edge flag; shorter rings are written as one plain polygon.
  if (points.size() > 6) {
    const auto set = cgm_polygon_set(points, driver().edge_flag != 0);
    if (!set.x.empty()) (void)CGMPolygonSet(set.x, set.y, set.flags);
    return;
  }
  // The metafile closes a polygon itself, so up to two repeats of the first point are dropped from
  // the end: A B C A A becomes A B C. One point is kept in any case.
  std::size_t n = points.size();
  for (int dropped = 0; dropped < 2 && n > 1 && points[n - 1] == points[0]; ++dropped)
    --n;
  std::vector<std::int32_t> xs;
  std::vector<std::int32_t> ys;
  for (const auto& p : points.first(n)) {
    xs.push_back(p.x);
    ys.push_back(p.y);
  }
  (void)CGMPolygon(xs, ys);
}

void cgm_edge_flag(std::int32_t edges) { driver().edge_flag = edges; }

void cgm_load_tile(std::int32_t tile, std::int32_t width, std::int32_t height,
                   std::span<const std::int32_t> bits) {
  if (width < 1 || height < 1) return;
  // Rows are padded to whole 32-bit words: a width of 33 takes 8 bytes. Each element of `bits`
  // carries one such byte in its low 8 bits.
  const std::size_t stride = (static_cast<std::size_t>(width) + 31) / 32 * 4;
  if (bits.size() < stride * static_cast<std::size_t>(height)) return;
  std::vector<std::uint8_t> rows(stride * static_cast<std::size_t>(height));
  for (std::size_t i = 0; i < rows.size(); ++i)
    rows[i] = static_cast<std::uint8_t>(bits[i] & 0xFF);
  (void)symbols::pat_define(std::abs(tile), width, height, rows);
}

void cgm_select_tile(std::int32_t tile, std::int32_t width, std::int32_t height,
                     const ColorRecord& ones, const ColorRecord& zeros) {
  if (!cgm_ensure_open()) return;
  const int slot = std::abs(tile);
  int nx = 0;
  int ny = 0;
  std::vector<std::uint8_t> bits(tile_bytes);
  // A tile that was not loaded leaves the style and pattern in force as they were.
  if (symbols::pat_get(slot, symbols::packed_rows, nx, ny, bits) != 0 || nx < 1 || ny < 1) return;
  const Colour one = cell_colour(ones);
  const Colour zero = cell_colour(zeros);
  set_style(Style::pattern);
  // `packed_rows` pads to bytes and not to words as in `cgm_load_tile`: 10 columns take 2 bytes.
  // The leftmost cell is the highest bit, so column 9 is bit 6 of the second byte.
  const std::size_t stride = (static_cast<std::size_t>(nx) + 7) / 8;
  std::vector<Colour> cells;
  cells.reserve(static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny));
  for (std::size_t r = 0; r < static_cast<std::size_t>(ny); ++r) {
    for (std::size_t c = 0; c < static_cast<std::size_t>(nx); ++c) {
      const bool set = ((bits[r * stride + c / 8] >> (7 - c % 8)) & 1U) != 0;
      cells.push_back(set ? one : zero);
    }
  }
  (void)CGMPatternTable(slot, nx, ny, local_precision(), cells);
  (void)CGMPatternIndex(slot);
  // A size of 0 means the tile's own, one VDC to a cell.
  const std::int64_t w = width != 0 ? width : nx;
  const std::int64_t h = height != 0 ? height : ny;
  (void)CGMPatternSize({0, h, w, 0});
}

// Text and markers.

/// Writes what changed of the text's attributes; a colour that is not written leaves the
/// metafile's text colour as it was.
void text_attributes(const OutputText& t, const std::optional<Colour>& colour) {
  CgmDriver& d = driver();
  if (t.angle != d.text.angle || t.slant != d.text.slant) {
    // The up direction is a quarter turn on from the base line, in radians. Both vectors are
    // multiplied by the height because `vdc_of` cuts fractions: at angle 0 and height 100 the base
    // vector is (100, 0), while most unit vectors would shrink to nothing.
    const double up = t.angle + 1.5707963;
    (void)CGMCharOrientation({vdc_of(std::cos(up) * t.height), vdc_of(std::sin(up) * t.height),
                              vdc_of(std::cos(t.angle) * t.height),
                              vdc_of(std::sin(t.angle) * t.height)});
    d.text.angle = t.angle;
    d.text.slant = t.slant;
  }
  // The expansion factor is 1.5 times width over height, so height 30 with width 20 gives 1.
  // `cgm_text` lets only positive sizes through, which keeps the divisions valid.
  if (t.height != d.text.height || t.width != d.text.width) {
    (void)CGMCharHeight(vdc_of(t.height));
    (void)CGMCharExpansionFactor(1.0 / ((t.height / t.width) / 1.5));
    d.text.height = t.height;
    d.text.width = t.width;
  }
  if (t.width_ratio != d.text.spacing) {
    (void)CGMCharSpacing(t.width_ratio);
    d.text.spacing = t.width_ratio;
  }
  if (!colour) return;
  const std::array<int, 3> key =
      d.direct ? std::array<int, 3>{colour->rgb[0], colour->rgb[1], colour->rgb[2]}
               : std::array<int, 3>{colour->index, -1, -1};
  if (key != d.text.colour) {
    (void)CGMTextColour(*colour);
    d.text.colour = key;
  }
}

void cgm_text(const OutputText& t) {
  if (!cgm_ensure_open()) return;
  // Text of no height or width has no size to draw at.
  if (!(t.height > 0) || !(t.width > 0) || !std::isfinite(t.height) || !std::isfinite(t.width))
    return;
  text_attributes(t, written_colour(t.colour));
  (void)CGMText(t.origin.x, t.origin.y, 1, t.characters);
}

std::int32_t cgm_font_encoding(std::int32_t) {
  (void)cgm_ensure_open();
  return -1;
}

void cgm_marker(OutputPoint at, std::int32_t marker, double, double) {
  if (!cgm_ensure_open()) return;
  (void)CGMMarkerType(marker);
  (void)CGMPolymarker(std::array{at.x}, std::array{at.y});
}

std::int32_t cgm_clip_rectangle(OutputBox box) {
  if (!cgm_ensure_open()) return 0;
  // An empty or reversed box is not written, and the earlier clip rectangle stays in force.
  if (box.x1 < box.x2 && box.y1 < box.y2) (void)CGMClipRectangle({box.x1, box.y1, box.x2, box.y2});
  return 0;
}

void cgm_clip_indicator(std::int32_t on) {
  if (!cgm_ensure_open()) return;
  (void)CGMClipIndicator(on);
}

// Images.

Colour cgm_packed_rgb(std::int32_t word) {
  if (!driver().direct) return Colour::indexed(word);
  // The top three bytes hold red, green and blue as their distance from 255, and the lowest byte
  // is not used: 0x00FF0000 gives (255, 0, 255). In indexed mode the word is the index itself.
  const auto w = static_cast<std::uint32_t>(word);
  return Colour::direct(255 - static_cast<int>((w >> 24U) & 0xFFU),
                        255 - static_cast<int>((w >> 16U) & 0xFFU),
                        255 - static_cast<int>((w >> 8U) & 0xFFU));
}

void cgm_cell_array(const ImageCells& image) {
  if (!cgm_ensure_open()) return;
  const int nx = image.columns;
  const int ny = image.rows;
  if (nx < 1 || ny < 1) return;
  if (image.pixels.size() < static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny)) return;
  // Large images go out in bands of whole rows, about 16000 cells each: 1000 columns give 16 rows
  // a band. A row wider than 16000 still makes a band of its own.
  const int band = std::max(1, cells_a_band / nx);
  const double f = static_cast<double>(image.height) / ny;
  std::vector<Colour> cells;
  for (int top = 0; top < ny; top += band) {
    const int k = std::min(band, ny - top);
    const int below = ny - top - k;
    cells.clear();
    const auto first = static_cast<std::size_t>(top) * static_cast<std::size_t>(nx);
    for (const auto word :
         image.pixels.subspan(first, static_cast<std::size_t>(k) * static_cast<std::size_t>(nx)))
      cells.push_back(cgm_packed_rgb(word));
    // Band edges are worked out from the row count and not summed up, so neighbouring bands share
    // the same edge. With 40 rows of 1000 in a height of 80, the first band has 24 rows below it
    // and runs from y + 48 to y + 80. The corners are given so that rows run left to right and
    // from the top down.
    const auto at = [&](int rows) { return image.y + vdc_of(rows * f); };
    (void)CGMCellArray({image.x, at(below + k), image.x + image.width, at(below),
                        image.x + image.width, at(below + k)},
                       nx, k, local_precision(), cells);
  }
}

// Fill styles written as element codes.

struct StyleElement {
  std::int32_t code;
  int (*write)(std::int64_t value);
};

// The two elements that are switches take any value but 0 as on; the others get the number as it
// is.
constexpr std::array style_elements{
    StyleElement{10304, [](std::int64_t v) { return CGMTransparency(v != 0 ? 1 : 0); }},
    StyleElement{10502, [](std::int64_t v) { return CGMLineType(v); }},
    StyleElement{10522, [](std::int64_t v) { return CGMFillIntStyle(static_cast<int>(v)); }},
    StyleElement{10524, [](std::int64_t v) { return CGMHatchIndex(v); }},
    StyleElement{10525, [](std::int64_t v) { return CGMPatternIndex(v); }},
    StyleElement{10527, [](std::int64_t v) { return CGMEdgeType(v); }},
    StyleElement{10530, [](std::int64_t v) { return CGMEdgeVisbility(v != 0 ? 1 : 0); }},
};

/// The text as exactly one integer, blanks around it allowed.
std::optional<std::int64_t> one_integer(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return std::nullopt;
  const auto last = text.find_last_not_of(' ');
  const auto word = text.substr(first, last - first + 1);
  std::int64_t value = 0;
  // The whole word must be used up: " 12 " gives 12, while "12a", "+5" and a number too large for
  // 64 bits give nothing.
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  if (error != std::errc{} || end != word.data() + word.size()) return std::nullopt;
  return value;
}

void cgm_fill_style(std::int32_t code, std::string_view style) {
  if (!cgm_ensure_open()) return;
  const auto value = one_integer(style);
  const auto found = std::ranges::find(style_elements, code, &StyleElement::code);
  // A listed code whose text is not one integer falls through to the escape as well, with its text
  // unchanged.
  if (value && found != style_elements.end()) {
    (void)found->write(*value);
    return;
  }
  (void)CGMEscape(code, {}, {}, style);
}

constexpr DriverOperations cgm_operations{
    .open = cgm_open,
    .begin = cgm_begin,
    .end = cgm_end,
    .colour_table = cgm_colour_table,
    .line = cgm_polyline,
    .line_colour = cgm_line_colour,
    .line_width = cgm_line_width,
    .polygon = cgm_polygon,
    .fill_start = cgm_edge_flag,
    .fill_colour = cgm_fill_colour,
    .solid_fill = cgm_solid_fill,
    .load_tile = cgm_load_tile,
    .tile_fill = cgm_select_tile,
    .text = cgm_text,
    .encode = cgm_font_encoding,
    .marker = cgm_marker,
    .marker_colour = cgm_marker_colour,
    .clip = cgm_clip_rectangle,
    .clipping = cgm_clip_indicator,
    .cells = cgm_cell_array,
    .fill_style = cgm_fill_style,
};

}  // namespace

std::array<int, 3> cgm_record_rgb(const ColorRecord& record) {
  // Full black, the result for a record with no CMYK reading.
  std::array<float, 4> cmyk{0, 0, 0, 100};
  if (const auto reading = symbols::CLRCMYK(record))
    cmyk = {reading->first, reading->second, reading->third, reading->black};
  // Equal parts of the three inks are a grey and move into black, so that the calibration gets a
  // grey as black alone: (20, 20, 20, 30) becomes (0, 0, 0, 50).
  if (cmyk[0] == cmyk[1] && cmyk[1] == cmyk[2]) {
    cmyk[3] += cmyk[0];
    cmyk[0] = cmyk[1] = cmyk[2] = 0;
  }
  cmyk = cal_apply(cmyk);
  // RGB has no black, so it is added to each ink, with 100 as the limit. The grey above, if
  // calibration leaves it alone, becomes 50 of each ink.
  if (cmyk[3] != 0) {
    for (std::size_t i = 0; i < 3; ++i)
      cmyk[i] = std::min(cmyk[i] + cmyk[3], 100.0F);
  }
  std::array<int, 3> rgb{};
  // Truncation needs a factor a little above 2.55, so that no ink gives 255 and not 254. An ink of
  // 50 gives 127.
  for (std::size_t i = 0; i < 3; ++i)
    rgb[i] = static_cast<int>((100.0F - cmyk[i]) * 2.5501F);
  return rgb;
}

PolygonSet cgm_polygon_set(std::span<const OutputPoint> ring, bool visible) {
  auto points = symbols::closed_ring(ring);
  const auto loops =
      symbols::LOOPSI(points, {.dedupe = true, .close = true, .outer_first = true, .orient = true});
  PolygonSet set;
  std::size_t at = 0;
  // The loops lie one after the other in `loops.x` and `loops.y`, so `at` runs on across them. A
  // flag is 1 for a visible edge, plus 2 on a loop's last point, which closes it: visible loops of
  // 4 and 3 points give 1 1 1 3 1 1 3.
  for (const int count : loops.counts) {
    for (int i = 0; i < count; ++i, ++at) {
      set.x.push_back(loops.x[at]);
      set.y.push_back(loops.y[at]);
      const bool last = i == count - 1;
      set.flags.push_back(last ? (visible ? 3 : 2) : (visible ? 1 : 0));
    }
  }
  return set;
}

void install_cgm_driver() { register_driver(kind::cgm_first, kind::cgm_last, cgm_operations); }

}  // namespace zor::drawing::plot
