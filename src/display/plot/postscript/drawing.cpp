// Drawing operations: paths and their attributes, filled polygons and tiles, groups, clipping,
// dots, images and included EPS files.
#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <system_error>
#include <vector>

#include <fmt/format.h>

#include "display/plot/options/numbers.h"
#include "display/plot/postscript/caddox_images.h"
#include "display/plot/postscript/driver_state.h"
#include "display/plot/postscript/image_writer.h"
#include "display/plot/postscript/routines.h"
#include "display/plot/postscript/stroke_extent.h"
#include "display/symbols/colour_models.h"
#include "display/symbols/loops.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/names.h"
#include "support/text.h"

namespace zor::drawing::plot::postscript {
namespace {

// Turns drawing calls into PostScript operators, with the state between calls kept in the shared
// block behind pstcmn(). PSTLIN leaves its path open so that a following line can continue it, and
// operations that change the pen or paint something else first call stroke_pending. PSTCLP only
// records a clip, which PSTCLA writes when something is about to be painted. What is painted is
// also reported to PSTBBX, from which the document's bounding box is made. An image is PSTIMG
// followed by PSTCEL for its cells; an included EPS runs from PSTEPB through PSTEPI to PSTEPE.
constexpr std::size_t eps_limit = 4096;

Drawing& drawing() { return pstcmn().drawing; }

void point_line(double x, double y, std::string_view op) {
  // The line buffer is shared between calls, so it is emptied before the two coordinates and the
  // operator are added.
  psline_reset();
  psline_real(x, 2);
  psline_real(y, 2);
  psline_text(op);
  PSTOUT(psline_get());
  PSTBBX(x, y);
}

void path_point(OutputPoint p, std::string_view op) { point_line(path_x(p.x), path_y(p.y), op); }

/// The points of a polygon as simple rings; repeated points dropped.
std::vector<std::vector<OutputPoint>> rings_of(std::span<const OutputPoint> points) {
  auto ring = symbols::closed_ring(points);
  const auto loops =
      symbols::LOOPSI(ring, {.dedupe = true, .close = true, .outer_first = true, .orient = false});
  std::vector<std::vector<OutputPoint>> rings;
  // The loops come back as one flat run of points with a count for each, so this index runs on
  // across rings: counts of 5 and 4 take points 0 to 4 and then 5 to 8.
  std::size_t at = 0;
  for (const int count : loops.counts) {
    std::vector<OutputPoint>& r = rings.emplace_back();
    for (int i = 0; i < count; ++i, ++at)
      r.push_back({loops.x[at], loops.y[at]});
  }
  return rings;
}

/// The short form of a triangle or quadrilateral; false when the polygon is not one.
bool short_polygon(std::span<const OutputPoint> points) {
  // A tiled polygon needs the tile operators of finish_polygon, so it never takes the short form.
  // Six points are enough for a quadrilateral with two closing repeats.
  if (!drawing().postscript || drawing().tile_active || points.size() > 6) return false;
  std::size_t m = points.size();
  // Drops up to two repeats of the first point from the end: five points whose last equals the
  // first become four and are written with F4. An empty polygon stays at 0 and is refused below.
  for (int i = 0; i < 2 && m > 1 && points[m - 1] == points[0]; ++i)
    --m;
  if (m != 3 && m != 4) return false;
  psline_reset();
  for (std::size_t i = 0; i < m; ++i) {
    psline_real(path_x(points[i].x), 2);
    psline_real(path_y(points[i].y), 2);
    // The short form bypasses path_point, so the corners have to be added to the extent here.
    PSTBBX(path_x(points[i].x), path_y(points[i].y));
  }
  psline_text(m == 3 ? "F3" : "F4");
  PSTOUT(psline_get());
  return true;
}

void finish_polygon() {
  Drawing& d = drawing();
  const Options& o = pstcmn().options;
  if (d.postscript) {
    if (d.tile_active) {
      // The sign of the tile number only selects this extra line; the tile's name uses the
      // absolute value.
      if (d.tile_number < 0) PSTOUT("trTb");
      // The size goes from pixels to points: 32 pixels at resolution 300 are 7.68 points.
      PSTOUT(fmt::format("/t{} {:f} {:f} TF", std::abs(d.tile_number),
                         d.tile_width / o.resolution * 72, d.tile_height / o.resolution * 72));
    } else {
      PSTOUT("F");
    }
  }
  // PSTSTL borrowed the line colour for the tile's one bits, so the former colour is put back
  // after the polygon. The current record is first set to the value a new drawing starts with.
  if (d.tile_restore) {
    d.tile_restore = false;
    const ColorRecord saved = d.saved_line_colour;
    d.line_colour = {-1, -1, -1};
    PSTLCL(saved);
  }
}

/// The box of an included EPS file's own comments, not of a document nested in it; the
/// trailer's box when the header defers it with "(atend)".
struct IncludedBox {
  std::optional<std::array<double, 4>> box;
  bool deferred = false;
  int depth = 0;

  void read(std::string_view line) {
    // The begin line is counted before the box test and the end line takes the count back, so
    // boxes between them are ignored. An end without a begin does not take the depth below zero.
    if (line.starts_with("%%BeginDocument")) ++depth;
    if (line.starts_with("%%EndDocument") && depth > 0) --depth;
    // The first box with numbers is kept. After an "(atend)" line later boxes may replace it, so
    // the last one read counts.
    if (depth > 0 || !line.starts_with("%%BoundingBox:") || (box && !deferred)) return;
    // Skips the 14 characters of the keyword, which the test above has shown to be there.
    const auto numbers = read_numbers<double, 4>(line.substr(14));
    if (!numbers) {
      deferred = deferred || line.find("(atend)") != std::string_view::npos;
      return;
    }
    box = numbers->first;
  }
};

/// Copies an included file named in an EPS record, only a regular file that begins "%!", as a
/// document of its own inside this one; the box its comments give, as the EPS record places and
/// scales it, joins the document's extent.
void include_file(std::string_view name) {
  const std::string path = ANAME(name, PathCode::file);
  std::error_code failure;
  std::ifstream in;
  if (std::filesystem::is_regular_file(path, failure)) in.open(path);
  std::string head(2, '\0');
  // When the file was not opened the stream itself still tests good; it is the failing read that
  // leads to the message. Nothing has been written to the document by then.
  if (!in || !in.read(head.data(), 2) || head != "%!") {
    NONFTL("Cannot open include file %1%", std::string(name));
    return;
  }
  // The two characters read for the test belong to the copy, so reading starts again from the
  // beginning.
  in.seekg(0);
  // A line end inside the name would end the comment early.
  std::string title(name);
  std::ranges::replace_if(
      title, [](char c) { return static_cast<unsigned char>(c) < ' '; }, ' ');
  PSTOUT("%%BeginDocument: " + title);
  IncludedBox box;
  std::string line;
  while (std::getline(in, line)) {
    // Lines ending in CR LF lose the CR, which would otherwise be copied and left on the end of
    // the parsed line.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    box.read(line);
    PSTOUT(line);
  }
  PSTOUT("%%EndDocument");
  if (!box.box) return;
  const Drawing& d = drawing();
  const auto [x1, y1, x2, y2] = *box.box;
  // The corners are scaled and then moved, as the translate and scale lines of PSTEPB do. With
  // origin 100 and scale 0.5, a box from 0 to 200 covers 100 to 200.
  PSTBBX(d.eps_origin[0] + x1 * d.eps_scale, d.eps_origin[1] + y1 * d.eps_scale);
  PSTBBX(d.eps_origin[0] + x2 * d.eps_scale, d.eps_origin[1] + y2 * d.eps_scale);
}

constexpr std::int32_t spot_plate = 5;

/// The process plate, 1 cyan to 4 black, that the document separates; 0 for any other document.
std::int32_t process_plate() {
  const std::int32_t pass = pstcmn().options.pass;
  return pass >= 1 && pass <= 4 ? pass : 0;
}

/// A pixel word (cyan, magenta, yellow from the top byte) as the neutral grey of its ink on
/// `plate`. A grey or monochrome image's sample is its grey; a neutral sample's ink goes to the
/// black plate under undercolour replacement, as a neutral line's or fill's does.
std::int32_t plate_pixel(std::int32_t pixel, std::int32_t plate) {
  const auto w = static_cast<std::uint32_t>(pixel);
  // The fourth entry, black, starts at zero because the word carries only three inks.
  std::array<std::uint32_t, 4> ink{(w >> 24U) & 0xFFU, (w >> 16U) & 0xFFU, (w >> 8U) & 0xFFU, 0};
  // For a grey image the ink is 255 less the sample's grey and is equal on the three colour
  // plates; the next step can then move it to black.
  if (pstcmn().drawing.image_colour_mode != 0) ink.fill(255U - psimg_grey(pixel)), ink[3] = 0;
  // With replacement on, the word 0x20202000 gives 0x20 on plate 4 and nothing on plates 1 to 3.
  if (pstcmn().options.ucr != 0 && ink[0] == ink[1] && ink[1] == ink[2]) ink = {0, 0, 0, ink[0]};
  // The plate must be 1 to 4; PSTCEL calls this only when process_plate is not zero.
  const std::uint32_t on_plate = ink[static_cast<std::size_t>(plate - 1)];
  // The ink is repeated in the three colour bytes, the layout the pixel came in: 0x40800000 on
  // plate 2 becomes 0x80808000.
  return static_cast<std::int32_t>(on_plate << 24U | on_plate << 16U | on_plate << 8U);
}

/// One ring of a polygon, a point a line; painted on its own in an illustration document.
void PSTRNG(std::span<const OutputPoint> ring) {
  // The ring must hold at least one point. In a PostScript document the path stays open, so that
  // finish_polygon paints the rings together.
  path_point(ring.front(), "m");
  for (std::size_t i = 1; i < ring.size(); ++i)
    path_point(ring[i], "l");
  if (!drawing().postscript) PSTOUT("F");
}

}  // namespace

void stroke_pending() {
  Drawing& d = drawing();
  // The first path value doubles as the mark for "no open path", so calling this again writes
  // nothing.
  if (d.path_end[0] == no_path) return;
  PSTOUT("S");
  d.path_end[0] = no_path;
  if (!d.stroke) return;
  // The extent grows only now, by the box of the whole stroke with its width, caps and joins,
  // instead of point by point.
  const auto [x1, y1, x2, y2] = d.stroke->box();
  PSTBBX(x1, y1);
  PSTBBX(x2, y2);
  d.stroke.reset();
}

void PSTCLA() {
  Drawing& d = drawing();
  if (!d.clip_pending) return;
  d.clip_pending = false;
  // Setting the clip that is already in force costs no output.
  if (d.pending_clip == d.current_clip) return;
  const auto [x1, y1, x2, y2] = d.pending_clip;
  // A clip can only shrink an existing one, so the old is dropped first. A grestore also discards
  // the current path, which is why PSTCLP strokes the pending one before it records a clip.
  PSTOUT("grestore gsave");
  PSTOUT(fmt::format("{:.2f} {:.2f} m", x1, y1));
  for (const auto& [x, y] : {std::pair{x2, y1}, {x2, y2}, {x1, y2}, {x1, y1}})
    PSTOUT(fmt::format("{:.2f} {:.2f} l", x, y));
  PSTOUT("clip newpath");
  d.current_clip = d.pending_clip;
}

void PSTLIN(std::span<const OutputPoint> points) {
  Drawing& d = drawing();
  if (d.line_off_plate || points.empty()) return;
  d.width_from_pen = false;
  // A line that starts exactly where the last one ended continues the same path, so the corner
  // gets a line join instead of two caps. Any other start strokes the old path first.
  if (d.path_end[0] != no_path && (d.path_end[0] != points[0].x || d.path_end[1] != points[0].y))
    stroke_pending();
  PSTCLA();
  // A line of one point twice is drawn one step long.
  const std::array apart{points[0], OutputPoint{points[0].x + 1, points[0].y + 1}};
  const std::span<const OutputPoint> line =
      points.size() == 2 && points[0] == points[1] ? std::span<const OutputPoint>(apart) : points;
  // The pen cannot change within a path: each of its attributes strokes the pending path first.
  if (d.path_end[0] == no_path) {
    d.stroke.emplace(StrokeStyle{.width = d.line_width < 0 ? initial_line_width : d.line_width,
                                 .cap = d.line_cap,
                                 .join = d.line_join,
                                 .miter_limit = miter_limit});
  }
  const auto stroke_point = [&d](OutputPoint p, std::string_view op) {
    path_point(p, op);
    d.stroke->add({path_x(p.x), path_y(p.y)});
  };
  // When a path is continued its last point is already current, so only the remaining points are
  // written.
  if (d.path_end[0] == no_path) stroke_point(line[0], "m");
  for (std::size_t i = 1; i < line.size(); ++i)
    stroke_point(line[i], "l");
  // Keeps the last point in steps as it was written, including the extra step of a single-point
  // line, for the comparison in the next call.
  d.path_end = {line.back().x, line.back().y};
}

void PSTLWD(std::int32_t& width) {
  Drawing& d = drawing();
  stroke_pending();
  // While the pen supplies the width the request is ignored, though the pending path has been
  // stroked. PSTLIN clears the flag.
  if (d.width_from_pen) return;
  // The width is passed by reference, so the caller also sees zero become one step.
  if (width == 0) width = 1;
  // Steps to points with the same constant as path_x: 3 steps at resolution 300 are about 0.72
  // points.
  const double w = width / pstcmn().options.resolution / 0.013889;
  if (w == d.line_width) return;
  d.line_width = w;
  PSTOUT(fmt::format("{:.2f} w", w));
}

void PSTCAP(std::int32_t& cap) {
  stroke_pending();
  // Codes other than 1 and 2 fall back to 0. The stored code is what PSTLIN hands to the stroke's
  // extent.
  drawing().line_cap = cap == 1 || cap == 2 ? cap : 0;
  PSTOUT(fmt::format("{} J", drawing().line_cap));
}

void PSTJON(std::int32_t& join) {
  stroke_pending();
  // The join is limited to 0, 1 or 2 like the cap, and its stored code also shapes the measured
  // stroke.
  drawing().line_join = join == 1 || join == 2 ? join : 0;
  PSTOUT(fmt::format("{} j", drawing().line_join));
}

// The edge setting itself is ignored; only the pending line is ended.
void PSTFLS(std::int32_t /*edges*/) { stroke_pending(); }

void PSTPGN(std::span<const OutputPoint> points) {
  Drawing& d = drawing();
  if (d.fill_off_plate) return;
  // The open line must be painted before the polygon starts its own path, or it would be filled
  // with it.
  stroke_pending();
  PSTCLA();
  if (short_polygon(points)) return;
  const auto rings = rings_of(points);
  if (rings.empty()) return;
  // In an illustration document each ring is painted separately, so several rings are bracketed as
  // one compound object. In a PostScript document they already share a path.
  const bool compound = !d.postscript && rings.size() > 1;
  if (compound) PSTOUT("*u");
  for (const auto& ring : rings)
    PSTRNG(ring);
  if (compound) PSTOUT("*U");
  finish_polygon();
}

void PSTGRB() {
  stroke_pending();
  // Groups do not nest: a second begin writes nothing, and an end without a begin is ignored by
  // PSTGRE. PSTEND closes a group left open.
  if (drawing().group_open) return;
  PSTOUT("u");
  drawing().group_open = true;
}

void PSTGRE() {
  stroke_pending();
  if (!drawing().group_open) return;
  PSTOUT("U");
  drawing().group_open = false;
}

void PSTSFP(std::int32_t index) {
  // The sign is dropped and the index limited to what 16 bits hold: -12 becomes 12 and 40000
  // becomes 32767.
  const symbols::ColourFields f{
      static_cast<std::int16_t>(std::min(std::abs(index), 32767)), 0, 0, 0, 32000, 0};
  PSTFCL(f.record());
}

void PSTLTL(std::int32_t tile, std::int32_t width, std::int32_t height,
            std::span<const std::int32_t> bits) {
  if (width < 1 || height < 1) return;
  // Rows take whole bytes, rounded up to a multiple of four: a width of 33 needs 5 bytes and gets
  // 8, so 10 rows need 80 entries. Shorter input is ignored.
  const auto stride = static_cast<std::size_t>((width + 7) / 8 + 3) / 4 * 4;
  const std::size_t needed = stride * static_cast<std::size_t>(height);
  if (bits.size() < needed) return;
  std::vector<std::uint8_t> bytes(needed);
  // Each input number carries one byte of the pattern in its low eight bits.
  for (std::size_t i = 0; i < needed; ++i)
    bytes[i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(bits[i]) & 0xFFU);
  psimg_tile(tile, width, height, bytes);
  drawing().tile_width = width;
  drawing().tile_height = height;
}

void PSTSTL(std::int32_t tile, std::int32_t width, std::int32_t height, const ColorRecord& ones,
            const ColorRecord& zeros) {
  Drawing& d = drawing();
  d.tile_restore = true;
  // Has to be saved before PSTLCL changes it below; finish_polygon restores it.
  d.saved_line_colour = d.line_colour;
  PSTFCL(zeros);
  PSTLCL(ones);
  // When both sizes are zero, those left by PSTLTL or an earlier call stay in force.
  if (width != 0 || height != 0) {
    d.tile_width = width;
    d.tile_height = height;
  }
  d.tile_number = tile;
  d.tile_active = true;
}

std::int32_t PSTCLP(OutputBox box) {
  Drawing& d = drawing();
  stroke_pending();
  if (!d.postscript) return 0;
  // Only stored here, so of several clips set with nothing painted between them just the last is
  // written. An illustration document takes no clip.
  d.pending_clip = {point_x(box.x1), point_y(box.y1), point_x(box.x2), point_y(box.y2)};
  d.clip_pending = true;
  return 0;
}

void PSTDOT(OutputPoint at, std::int32_t size, const ColorRecord& colour) {
  Drawing& d = drawing();
  stroke_pending();
  PSTCLA();
  PSTFCL(colour);
  if (d.fill_off_plate) return;
  const double cx = point_x(at.x);
  const double cy = point_y(at.y);
  // The size is a diameter in steps: 25 at resolution 300 gives a radius of 3 points.
  const double h = size / pstcmn().options.resolution * 72 / 2;
  // Each half of the dot is one curve whose height is three quarters of its control points'
  // distance, so 1.333 times the radius peaks at about the radius: 3.999 gives 3.0.
  const double k = 1.333 * h;
  PSTOUT(fmt::format("{:.2f} {:.2f} m {:.2f} {:.2f} {:.2f} {:.2f} {:.2f} {:.2f} c", cx - h, cy,
                     cx - h, cy + k, cx + h, cy + k, cx + h, cy));
  PSTOUT(fmt::format("{:.2f} {:.2f} {:.2f} {:.2f} {:.2f} {:.2f} c F", cx + h, cy - k, cx - h,
                     cy - k, cx - h, cy));
  PSTBBX(cx - h, cy - h);
  PSTBBX(cx + h, cy + h);
}

void PSTIMG(const ImageHeader& header) {
  DriverState& s = pstcmn();
  const Options& o = s.options;
  stroke_pending();
  PSTCLA();
  if (!s.drawing.postscript) return;
  std::int32_t mode = header.colour_mode;
  // A colour image becomes grey when the printer model has no colour and no plate is being
  // separated.
  if (mode == 0 && !o.model_name.empty() && s.model.colour == 0 && o.pass == 0) mode = 1;
  // A plate carries one ink of every sample, a grey; the spot plate none of an image's.
  s.drawing.image_colour_mode = mode;
  // Changed only after the mode was stored: plate_pixel still has to see that the samples are
  // colour, while the writer receives the grey they turn into.
  if (process_plate() != 0 && mode == 0) mode = 1;
  const ImagePlace place{point_x(header.x), point_y(header.y), header.width / o.resolution * 72,
                         header.height / o.resolution * 72};
  // The extent grows even when the spot plate leaves the image out below, so the plates keep the
  // same box.
  PSTBBX(place.x, place.y);
  PSTBBX(place.x + place.width, place.y + place.height);
  s.drawing.image_off_plate = o.pass == spot_plate;
  if (s.drawing.image_off_plate) return;
  if (o.caddox != 0) {
    std::string name;
    // The comment naming the image file is written only when the open call returns 0.
    if (psimg_open_file(name) == 0) PSTOUT("%%Caddox Images: " + name);
    psimg_file_header(place, header.columns, header.rows, mode != 0);
  } else {
    psimg_begin(place, header.columns, header.rows, mode, 0, o.monothresh, o.compress, o.imgbits);
  }
}

void PSTCEL(const ImageCells& cells) {
  const DriverState& s = pstcmn();
  if (s.drawing.image_off_plate) return;
  std::span<const std::int32_t> pixels = cells.pixels;
  // Declared outside the condition because the span may point into it until the rows are written.
  std::vector<std::int32_t> inks;
  if (const std::int32_t plate = process_plate(); plate != 0) {
    inks.reserve(pixels.size());
    for (const std::int32_t pixel : pixels)
      inks.push_back(plate_pixel(pixel, plate));
    pixels = inks;
  }
  if (s.options.caddox != 0) {
    psimg_file_rows(cells.columns, cells.rows, pixels);
  } else {
    psimg_rows(cells.columns, cells.rows, pixels);
  }
}

void PSTEPB(OutputPoint at, double scale) {
  const Options& o = pstcmn().options;
  stroke_pending();
  PSTCLA();
  PSTOUT("BEGINEPSFILE");
  // The origin goes through saturated to integers, and those same integers are stored below, so
  // the extent matches the translate line.
  const std::int32_t x = saturated(at.x / o.resolution * 72 + o.margin_x);
  const std::int32_t y = saturated(at.y / o.resolution * 72 + o.margin_y);
  PSTOUT(fmt::format("{} {} translate", x, y));
  PSTOUT(fmt::format("{:f} {:f} scale", scale, scale));
  PSTBBX(x, y);
  // include_file needs the placement later to map the file's own box into the document.
  drawing().eps_origin = {static_cast<double>(x), static_cast<double>(y)};
  drawing().eps_scale = scale;
}

void PSTEPI(std::span<const std::int32_t> characters) {
  std::string text;
  // One character per number, in its low byte; input beyond the limit is dropped.
  for (std::size_t i = 0; i < characters.size() && i < eps_limit; ++i)
    text += static_cast<char>(static_cast<std::uint32_t>(characters[i]) & 0xFFU);
  text = std::string(trim_right(text));
  if (text.starts_with("%%IncludeFile")) {
    // The search starts after the 14 characters of the keyword and its colon and skips blanks. A
    // record without a name does nothing.
    const std::size_t start = text.find_first_not_of(' ', std::min<std::size_t>(14, text.size()));
    if (start != std::string::npos) include_file(std::string_view(text).substr(start));
    return;
  }
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t stop = std::min(text.find_first_of("\r\n", at), text.size());
    // Breaks at CR or LF and drops empty pieces, so CR LF counts as one line end and blank lines
    // disappear.
    if (stop > at) PSTOUT(std::string_view(text).substr(at, stop - at));
    at = stop + 1;
  }
}

// Closes what PSTEPB opened; the extent of a copied file was already added by include_file.
void PSTEPE() { PSTOUT("ENDEPSFILE"); }

}  // namespace zor::drawing::plot::postscript
