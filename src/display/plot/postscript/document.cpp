// The text around the drawing: header comments, prolog, setup with screen, plate, page and mark
// lines, the bounding box and the trailer, and the copying of installation files.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

#include <fmt/format.h>

#include "display/kernel/text_bridge.h"
#include "display/maps/pages.h"
#include "display/plot/options/channels.h"
#include "display/plot/options/numbers.h"
#include "display/plot/options/printer_model.h"
#include "display/plot/postscript/caddox_images.h"
#include "display/plot/postscript/driver_state.h"
#include "display/plot/postscript/image_writer.h"
#include "display/plot/postscript/routines.h"
#include "platform/vkbase/dates.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/names.h"
#include "platform/vkbase/units.h"
#include "support/text.h"
#include "zorlib/files/formatted_files.h"

namespace zor::drawing::plot::postscript {
namespace {

// Writes the text that surrounds the drawing operators. PSTHDR sends the header comments, the
// prolog and the setup in that order, and PSTEND closes the drawing and writes the trailer. In
// conversion mode the bounding box is computed up front from the options' extent. Otherwise the
// header holds placeholder lines of fixed length, PSTBBX widens the extent as drawing goes on, and
// PSTEND seeks back to overwrite them. That works only while the placeholder text, the two length
// constants and the number ranges agree. Position, extent and flags live in the shared block
// behind pstcmn().
constexpr std::size_t box_line = 44;
// Length of the mirror placeholder in page_lines: 11 characters up to the number, 7 for the number
// and 12 after it. The box lines reach 44 likewise: 15 before the numbers, four fields of 7 with
// their blanks, and the closing percent sign.
constexpr std::size_t mirror_line = 30;
constexpr std::array<std::string_view, 4> further_proc_sets{
    "%%+ ZADIDOZO_7.1.1_illustrator_emulate 0 0", "%%+ ZADIDOZO_7.1.1_film_marks 0 0",
    "%%+ ZADIDOZO_7.1.1_image 0 0", "%%+ ZADIDOZO_7.1.1_separate 0 0"};
constexpr std::array<std::string_view, 5> illustrator_proc_sets{
    "%%DocumentProcSets: Adobe_packedarray 1.0 0", "%%DocumentProcSets: Adobe_cmykcolor 1.1 0",
    "%%DocumentProcSets: Adobe_cshow 1.1 0", "%%DocumentProcSets: Adobe_customcolor 1.0 0",
    "%%DocumentProcSets: Adobe_Illustrator88 1.19 0"};
constexpr std::array<std::string_view, 5> illustrator_initialize{
    "Adobe_packedarray /initialize get exec", "Adobe_cmykcolor /initialize get exec",
    "Adobe_cshow /initialize get exec", "Adobe_customcolor /initialize get exec",
    "Adobe_Illustrator88 /initialize get exec"};
// Runs in the reverse of the initialize order, so that a set is terminated before the ones
// initialized ahead of it.
constexpr std::array<std::string_view, 5> illustrator_terminate{
    "Adobe_Illustrator88 /terminate get exec", "Adobe_customcolor /terminate get exec",
    "Adobe_cshow /terminate get exec", "Adobe_cmykcolor /terminate get exec",
    "Adobe_packedarray /terminate get exec"};
constexpr std::array<std::string_view, 5> prolog_files{"encapsul.pps", "illustr.pps",
                                                       "filmmrks.pps", "image.pps", "separate.pps"};

/// The conversion mode's box before the offsets: L, B, R, T.
struct Box {
  // Left and bottom carry no margin, while right and top already include it twice; mark_lines
  // relies on this when it takes the margins off again.
  std::int32_t left = 0, bottom = 0, right = 0, top = 0;
};

Box conversion_box() {
  const DriverState& s = pstcmn();
  const Options& o = s.options;
  const double f = o.scale * 72;
  // An extent reaching 8 at scale 1 with a margin of 18 gives 8 * 72 + 36 = 612 on the right,
  // before the added half point.
  Box b{saturated(o.extent[0] * f), saturated(o.extent[1] * f),
        saturated(o.extent[2] * f + 2.0 * o.margin_x + 0.5),
        saturated(o.extent[3] * f + 2.0 * o.margin_y + 0.5)};
  // Must stay the same condition as the first translate in page_lines, or the box and the drawing
  // would shift apart. A first origin value of -1 means that the model gives none.
  if (o.scale_option == 0 && s.model.paper_origin[0] != -1 && !o.paper_name.empty()) {
    b.left += s.model.paper_origin[0];
    b.right += s.model.paper_origin[0];
    b.bottom += s.model.paper_origin[1];
    b.top += s.model.paper_origin[1];
  }
  return b;
}

/// The procedure sets of a PostScript document: the first line, then the other four.
void write_proc_sets(std::string_view first) {
  PSTOUT(first);
  for (const std::string_view line : further_proc_sets)
    PSTOUT(line);
}

void comment_lines() {
  const DriverState& s = pstcmn();
  PSTOUT("%!PS-Adobe-2.0 EPSF-1.2");
  PSTOUT(s.options.caddox != 0 ? "%%Creator: ZADIDOZO Version 7.1.1 API"
                               : "%%Creator: ZADIDOZO Version 7.1.1");
  PSTOUT("%%CreationDate: " + CHRDAY());
  if (s.drawing.postscript) {
    write_proc_sets("%%DocumentProcSets: ZADIDOZO_7.1.1_encapsulate 0 0");
    write_proc_sets("%%DocumentSuppliedProcSets: ZADIDOZO_7.1.1_encapsulate 0 0");
  } else {
    PSTOUT("%%DocumentProcessColors: Cyan Magenta Yellow Black");
    for (const std::string_view line : illustrator_proc_sets)
      PSTOUT(line);
  }
  PSTOUT("%%ColorUsage: Color");
}

void bounding_box_lines() {
  DriverState& s = pstcmn();
  const Options& o = s.options;
  Drawing& d = s.drawing;
  if (!o.conversion) {
    // The position has to be taken before the placeholder is written, because patch_placeholders
    // seeks to the start of that line.
    d.box_position = chan_tell(d.channel).value_or(0);
    d.box_placeholder = true;
    // The two lines must stay adjacent and in this order: only the first position is kept, and the
    // second line is patched by writing straight on after the first.
    PSTOUT("%%BoundingBox: ###### ###### ###### ###### %");
    PSTOUT("%%TemplateBox: ###### ###### ###### ###### %");
    return;
  }
  const Box b = conversion_box();
  const std::int32_t xo = saturated(o.xoffset);
  const std::int32_t yo = saturated(o.yoffset);
  // Landscape swaps the axes, so bottom and top become the horizontal limits. The offsets are
  // added after the swap, since they apply to the unrotated page.
  const std::array box = o.landscape != 0
                             ? std::array{xo + b.bottom, yo + b.left, xo + b.top, b.right + yo}
                             : std::array{xo + b.left, b.bottom + yo, xo + b.right, b.top + yo};
  for (const std::string_view name : {"BoundingBox", "TemplateBox"})
    PSTOUT(fmt::format("%%{}: {} {} {} {}", name, box[0], box[1], box[2], box[3]));
}

void prolog_lines() {
  const Options& o = pstcmn().options;
  PSTOUT("%%EndComments");
  PSTOUT("%%BeginProlog");
  // Redefines image for one-bit samples: the depth on the stack is replaced by false and imagemask
  // is called, so 0 bits paint black and 1 bits leave what lies beneath. Other depths get their
  // operands back in order and go to the system's own image.
  if (o.transimg != 0) {
    PSTOUT("/image{3 -1 roll dup 1 eq");
    PSTOUT("{pop false 3 1 roll 0 setgray imagemask}");
    PSTOUT("{3 1 roll systemdict /image get exec}ifelse}bind def");
  }
  if (pstcmn().drawing.postscript) {
    for (const std::string_view file : prolog_files) {
      std::string name = ANAME(file, PathCode::directory);
      std::error_code failure;
      // The directory location wins over the symbols location. A file missing from both is
      // reported by PSTINC and the prolog goes on without it.
      if (!std::filesystem::exists(name, failure)) name = ANAME(file, PathCode::symbols);
      (void)PSTINC(name);
    }
  }
  PSTOUT("%%EndProlog");
}

void screen_line() {
  const DriverState& s = pstcmn();
  const Options& o = s.options;
  if (!((o.screen != -1 || o.angles[0] != -1) && o.pass != 0)) return;
  // The plate number picks the entry of the angle and frequency arrays, so it is held to 1 to 5;
  // any higher pass uses the fifth.
  const std::size_t p = static_cast<std::size_t>(std::clamp(o.pass, 1, 5));
  const double screen = o.screen == -1 ? 80 : o.screen;
  const double angle = o.angles[p - 1] == -1 ? 0 : o.angles[p - 1];
  // A model's frequency replaces the requested screen only when a positive screen was asked for.
  // Without a model, pass 3 with screen 100 and a third angle of 45 writes frequency 100 and angle
  // 45.
  const double frequency =
      s.model.screen_frequencies[0] != -1 && o.screen > 0 && !o.model_name.empty()
          ? s.model.screen_frequencies[p - 1]
          : screen;
  // The spot function returns 1 - (x² + y²), highest in the middle of the cell, which gives round
  // dots.
  PSTOUT(fmt::format("{:f} {:f} ", frequency, angle) +
         std::string("{ dup mul exch dup mul add 1 exch sub } setscreen"));
}

void plate_line() {
  const Options& o = pstcmn().options;
  constexpr std::array<std::string_view, 4> plates{"CynPass", "MagPass", "YelPass", "BlkPass"};
  // Pass 0, the composite, writes no plate line.
  if (o.pass >= 1 && o.pass <= 4) PSTOUT(plates[static_cast<std::size_t>(o.pass - 1)]);
  if (o.pass == 5) PSTOUT(fmt::format("({}) CustPass", escaped(o.spot_names)));
}

void page_lines() {
  DriverState& s = pstcmn();
  const Options& o = s.options;
  // The order of the lines below matters, because each transformation acts on the coordinate
  // system the earlier ones left.
  if (o.scale_option == 0 && s.model.paper_origin[0] != -1 && !o.paper_name.empty())
    PSTOUT(fmt::format("{} {} translate", s.model.paper_origin[0], s.model.paper_origin[1]));
  if (o.xoffset != 0 || o.yoffset != 0)
    PSTOUT(fmt::format("{:f} {:f} translate", o.xoffset, o.yoffset));
  const Box b = conversion_box();
  if (o.conversion && o.setpage >= 0) {
    // A positive setpage is multiplied by 72, so 11 gives 792; zero takes the top of the box, and
    // a negative value leaves the command out.
    const std::int32_t width = o.setpage > 0 ? saturated(o.setpage * 72) : b.top;
    PSTOUT(fmt::format("statusdict begin {} {} 0 0 setpageparams end", width, b.right));
  }
  // Moves the origin to the right edge of the clip area and turns by 90 degrees, so that x runs up
  // the page. The remaining pops clear the unused box values from the stack.
  if (o.landscape != 0) PSTOUT("clippath pathbbox pop 0 translate pop pop 90 rotate newpath");
  if (o.emulsion == 0) return;
  if (o.conversion) {
    // Scaling by -1 and then moving by -(right + left) sends x to right + left - x. With a box
    // from 20 to 620, x = 20 lands on 620 and the picture stays inside its box.
    PSTOUT(fmt::format("-1 1 scale {} 0 translate", -(b.right + b.left)));
    return;
  }
  // Without conversion the box is unknown until the drawing ends, so the shift is left as a
  // placeholder for patch_placeholders.
  s.drawing.mirror_position = chan_tell(s.drawing.channel).value_or(0);
  s.drawing.mirror_placeholder = true;
  PSTOUT("-1 1 scale ####### 0 translate");
}

void copy_section(const std::string& section) {
  std::string line;
  // The counter starts at 0 and carries the place in the section between calls; a result other
  // than 0 ends the copying.
  for (std::int32_t at = 0; model_section_line(section, at, line) == 0;)
    PSTOUT(line);
}

bool section_has_lines(const std::string& section) {
  std::string line;
  std::int32_t at = 0;
  // Probes with a counter of its own, so a later copy_section still starts at the first line.
  return model_section_line(section, at, line) == 0;
}

void model_lines() {
  const DriverState& s = pstcmn();
  const Options& o = s.options;
  const bool model = !o.model_name.empty();
  const std::string polarity = o.negative != 0 ? "*NEGATIVE" : "*POSITIVE";
  const bool copied = model && section_has_lines(polarity);
  if (copied) copy_section(polarity);
  // Fallback for a negative when the model has no lines of its own: the transfer function turns a
  // grey of 0.2 into 0.8. A positive needs no fallback.
  if (o.negative != 0 && !copied) PSTOUT("{ 1 exch sub } settransfer");
  if (model && o.stepsize != s.model.resolution) copy_section(fmt::format("*DPI {}", o.stepsize));
}

void information_lines(std::int32_t left, std::int32_t bottom, std::int32_t right,
                       std::int32_t top) {
  constexpr std::array<std::string_view, 6> plates{" (Color Comp)", " (Cyan)",  " (Magenta)",
                                                   " (Yellow)",     " (Black)", " (Spot)"};
  const Options& o = pstcmn().options;
  (void)left;
  const std::string text = std::string(trim(updcmn().input_name)) +
                           std::string(plates[static_cast<std::size_t>(std::clamp(o.pass, 0, 5))]);
  const auto n = static_cast<std::int32_t>(text.size());
  PSTOUT("gsave 0 setgray /Courier findfont 7 scalefont setfont");
  // The matrix turns the text to read downwards, 20 points right of the marks. It starts 5/2
  // points per character above the middle, about half its length: 20 characters between 0 and 800
  // start at 400 + 50 = 450.
  PSTOUT(fmt::format("[0 -1 1 0 {} {}] concat", right + 20, (top + bottom) / 2 + (n * 5) / 2));
  PSTOUT("0 0 moveto (" + escaped(text) + ") show grestore");
}

void mark_lines() {
  const Options& o = pstcmn().options;
  // Marks need the box before any drawing, and only conversion mode has it then.
  if (!o.conversion) return;
  const Box b = conversion_box();
  const double dist = o.mark_distance;
  // Taking the margins off gives the drawing's own edges, and the distance then moves the marks
  // outwards. With left 0, margin 18 and distance 9 the left line is at 9; with right 612 the
  // right one is at 603.
  const std::int32_t l = saturated(b.left + o.margin_x - dist);
  const std::int32_t bt = saturated(b.bottom + o.margin_y - dist);
  const std::int32_t r = saturated(b.right - o.margin_x + dist);
  const std::int32_t t = saturated(b.top - o.margin_y + dist);
  const auto mark = [](std::int32_t x, std::int32_t y, std::string_view name) {
    PSTOUT(fmt::format("{} {} {}", x, y, name));
  };
  if (o.registration != 0) {
    // Two marks per corner, each 14 points outside one edge and 36 points in along the other.
    for (const auto& [x, y] : {std::pair{l - 14, bt + 36},
                               {l + 36, bt - 14},
                               {l - 14, t - 36},
                               {l + 36, t + 14},
                               {r + 14, t - 36},
                               {r - 36, t + 14},
                               {r + 14, bt + 36},
                               {r - 36, bt - 14}})
      mark(x, y, "regmrk");
  }
  if (o.crop != 0) {
    mark(l - 1, bt - 1, "crpmrk_ll");
    mark(l - 1, t + 1, "crpmrk_ul");
    mark(r + 1, t + 1, "crpmrk_ur");
    mark(r + 1, bt - 1, "crpmrk_lr");
  }
  if (o.bar != 0) mark(l - 20, (t + bt) / 2 - 88, "barmrk");
  if (o.information != 0) information_lines(l, bt, r, t);
}

void setup_lines() {
  const Options& o = pstcmn().options;
  PSTOUT("%%BeginSetup");
  // Saved ahead of the includes and settings, so that the restore in PSTEND undoes them.
  PSTOUT("/PSSAVE save def");
  if (!trim(o.includes[0]).empty()) (void)PSTINC(o.includes[0]);
  screen_line();
  PSTOUT("newpath");
  plate_line();
  page_lines();
  model_lines();
  PSTOUT("%%EndSetup");
  // Closed by the "end" in PSTEND. Names defined from here on stay in this dictionary.
  PSTOUT("512 dict begin");
  if (o.ucr == 0) PSTOUT("/ucrem {} def");
  // Fills the whole clip area before anything is drawn; under an inverting transfer function a
  // grey of 1 comes out as 0, which is black.
  if (o.negative != 0) PSTOUT("gsave 1 setgray clippath fill grestore");
  mark_lines();
  // PSTCLA writes "grestore gsave" to drop a former clip, and this gsave is the one its first
  // grestore matches.
  for (const std::string_view line : {"gsave", "0 j", "0 J"})
    PSTOUT(line);
  PSTOUT(fmt::format("{:.2f} M", miter_limit));
  // PSTLIN measures strokes with this same constant until PSTLWD sets a width, so the extent
  // agrees with the document.
  PSTOUT(fmt::format("{:.2f} w", initial_line_width));
}

/// A patch line padded to its placeholder's length.
void patch(std::uint64_t position, const std::string& text, std::size_t length) {
  const std::int32_t channel = pstcmn().drawing.channel;
  chan_seek(channel, static_cast<std::int64_t>(position), SeekOrigin::start);
  (void)chan_write_line(channel, text, length);
}

// Limits a number to the digits its placeholder can hold: -99999 and 999999 both take six
// characters.
std::int32_t fitting(double value, std::int32_t low, std::int32_t high) {
  return std::clamp(saturated(value), low, high);
}

void patch_placeholders() {
  DriverState& s = pstcmn();
  const Drawing& d = s.drawing;
  // Standard output and devices keep their placeholders.
  if (!d.box_placeholder || !chan_seekable(d.channel)) return;
  const auto page = UPDPAG();
  // A page factor that is not positive is replaced by 1, which also avoids dividing by zero.
  const double factor = maps::VALPGE(4) > 0 ? maps::VALPGE(4) : 1;
  const auto to_points = [factor](double v) { return v / factor * 72; };
  const std::array<double, 4>& e = s.options.extent;
  std::array<std::int32_t, 4> box{};
  // The extent is cut to the page. With a page from 0 to 612 points, an extent from 36.4 to 700
  // gives 36 and 612. An inverted extent leaves the box at zeros.
  if (e[0] <= e[2] && e[1] <= e[3]) {
    // Whole points outward, so that the box holds every fraction of a point that is painted.
    box = {fitting(std::floor(std::max(e[0], to_points(page[0]))), -99999, 999999),
           fitting(std::floor(std::max(e[1], to_points(page[1]))), -99999, 999999),
           fitting(std::ceil(std::min(e[2], to_points(page[2]))), -99999, 999999),
           fitting(std::ceil(std::min(e[3], to_points(page[3]))), -99999, 999999)};
  }
  // What was drawn only off the page leaves no box, not one turned inside out.
  if (box[0] > box[2] || box[1] > box[3]) box = {};
  // Remembered so that the channel can be put back at the end of the document after the patches.
  const std::uint64_t end = chan_tell(d.channel).value_or(0);
  const std::string numbers = fmt::format("{} {} {} {}", box[0], box[1], box[2], box[3]);
  patch(d.box_position, "%%BoundingBox: " + numbers, box_line);
  (void)chan_write_line(d.channel, "%%TemplateBox: " + numbers, box_line);
  if (d.postscript && d.mirror_placeholder) {
    // Uses the patched box, so that the mirrored picture stays within the limits just written. The
    // clamp keeps the number to seven characters.
    patch(
        d.mirror_position,
        fmt::format("-1 1 scale {} 0 translate", std::clamp(-(box[2] + box[0]), -999999, 9999999)),
        mirror_line);
  }
  chan_seek(d.channel, static_cast<std::int64_t>(end), SeekOrigin::start);
}

}  // namespace

void PSTHDR() {
  comment_lines();
  bounding_box_lines();
  prolog_lines();
  // An illustration document gets only its procedure sets' initialization; screens, plates, marks
  // and the opening gsave belong to the other kind.
  if (!pstcmn().drawing.postscript) {
    PSTOUT("%%BeginSetup");
    for (const std::string_view line : illustrator_initialize)
      PSTOUT(line);
    PSTOUT("%%EndSetup");
    return;
  }
  setup_lines();
}

void PSTEND() {
  DriverState& s = pstcmn();
  Drawing& d = s.drawing;
  // Has to come first: it ends the last path and adds its painted width to the extent that
  // patch_placeholders reads.
  stroke_pending();
  if (d.group_open) {
    PSTOUT("U");
    d.group_open = false;
  }
  psimg_finish();
  if (d.postscript) {
    for (const std::string_view line :
         {"showpage", "end", "PSSAVE restore", "%%PageTrailer", "%%Trailer", "%%EOF"})
      PSTOUT(line);
  } else {
    PSTOUT("%%Trailer");
    for (const std::string_view line : illustrator_terminate)
      PSTOUT(line);
    PSTOUT("%%EOF");
  }
  // Must run while the channel is still open. In conversion mode the header already holds final
  // numbers.
  if (!s.options.conversion) patch_placeholders();
  if (d.output_open) (void)chan_close(d.channel);
  // From here on PSTOUT writes nothing.
  d.output_open = false;
  if (s.options.caddox != 0) psimg_close_file();
  if (!s.options.model_name.empty()) model_close();
  TXBMOD(0);
}

std::int32_t PSTINC(std::string_view name) {
  const std::string path = ANAME(name, PathCode::file);
  std::error_code failure;
  // Returns -1 for a missing file, -2 for one that cannot be opened and 0 after copying. The
  // failures are reported but do not stop the document.
  if (!std::filesystem::exists(path, failure)) {
    NONFTL("Include file %1% does not exist", std::string(name));
    return -1;
  }
  // A directory or other special file is not opened and falls into the -2 case.
  auto unit = std::filesystem::is_regular_file(path, failure) ? AOPEN(path) : Owned<Unit>{};
  if (!unit) {
    NONFTL("Cannot open include file %1%", std::string(name));
    return -2;
  }
  std::string_view record;
  while (read_record(*unit, record) == File::Read::ok)
    PSTOUT(record);
  return 0;
}

void PSTBBX(double x, double y) {
  Options& o = pstcmn().options;
  // In conversion mode the extent is an input that conversion_box multiplies by scale * 72; mixing
  // in points would spoil it.
  if (o.conversion) return;
  o.extent = {std::min(o.extent[0], x), std::min(o.extent[1], y), std::max(o.extent[2], x),
              std::max(o.extent[3], y)};
}

void PSTBOX(OutputBox box) {
  const Options& o = pstcmn().options;
  // Sets how many box units make one resolution step. At resolution 300 and factor 10, 3000 units
  // are 72 points before the margin.
  const double f = maps::VALPGE(6) == 2 && MESWHO() == "ZORPLOT" ? 25.4 : 10.0;
  const auto x = [&](double v) { return v / (o.resolution * f) * 72 + o.margin_x; };
  const auto y = [&](double v) { return v / (o.resolution * f) * 72 + o.margin_y; };
  PSTBBX(x(box.x1), y(box.y1));
  PSTBBX(x(box.x2), y(box.y2));
}

}  // namespace zor::drawing::plot::postscript
