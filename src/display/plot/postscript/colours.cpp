// Colours: a colour record resolved into process components, a spot colour and its tint, a mask,
// and the pen's width and font; the line and fill colour lines of every plate.
#include "display/kernel/colours.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "display/plot/options/colour_file.h"
#include "display/plot/options/keywords.h"
#include "display/plot/postscript/driver_state.h"
#include "display/plot/postscript/image_writer.h"
#include "display/plot/postscript/routines.h"
#include "display/symbols/colour_models.h"

namespace zor::drawing::plot::postscript {
namespace {

// Cyan, magenta, yellow and black as fractions, by pen index, for pens without a definition. Row 0
// has no ink, row 1 is black, and row 2, full magenta and yellow, is red.
constexpr std::array<std::array<double, 4>, 8> standard_colours{{{0, 0, 0, 0},
                                                                 {0, 0, 0, 1},
                                                                 {0, 1, 1, 0},
                                                                 {1, 0, 1, 0},
                                                                 {1, 1, 0, 0},
                                                                 {1, 0, 0, 0},
                                                                 {0, 1, 0, 0},
                                                                 {0, 0, 1, 0}}};

// Percent to fraction, 35 giving 0.35. Any negative input becomes exactly -1, the mark of an unset
// component that the later steps test for.
double fraction(double percent) { return percent < 0 ? -1 : percent / 100; }

// Turns a colour reading into components and, when it has a tint, into a named spot colour. The
// name is found by undoing the tint, building a record from the full-strength components and
// asking for that record's name.
ResolvedColour process_colour(const symbols::ColourReading& r) {
  ResolvedColour c;
  c.cmyk = {fraction(r.first), fraction(r.second), fraction(r.third), fraction(r.black)};
  double intensity = r.tint;
  // The sign of the tint carries the mask and its size the intensity: -40 gives mask -1 and
  // intensity 40.
  if (intensity < 0) {
    c.mask = -1;
    intensity = -intensity;
  }
  // An intensity above 100 is noted before it is limited, since it makes the final tint 0 whatever
  // the name look-up answers.
  const bool knockout = intensity > 100;
  intensity = std::min(intensity, 100.0);
  // Without an intensity the colour stays a plain process colour with no spot name. The return
  // also keeps the division below from dividing by zero.
  if (intensity <= 0) return c;
  std::array<double, 4> base{};
  // Scales each component back to full strength, in percent: 0.2 at intensity 40 is 20 / 0.4 = 50.
  // Results above 100 are limited where they are used, and unset components remain -1.
  for (std::size_t i = 0; i < base.size(); ++i)
    base[i] = c.cmyk[i] < 0 ? -1 : c.cmyk[i] * 100 / (intensity / 100);
  ColorRecord untinted{};
  const auto in_range = [&](std::size_t i) {
    return static_cast<float>(base[i] < 0 ? -1 : std::min(base[i], 100.0));
  };
  (void)symbols::CMYKCLR(in_range(0), in_range(1), in_range(2), in_range(3),
                         static_cast<float>(intensity), untinted);
  const ColourName name = colour_name_of(untinted);
  c.spot_name = colour_name_normalise(name.name);
  c.tint = knockout ? 0 : name.intensity / 100;
  // A spot colour's components are those of the colour itself, untinted.
  for (std::size_t i = 0; i < base.size(); ++i)
    c.cmyk[i] = base[i] < 0 ? -1 : std::min(base[i], 100.0) / 100;
  return c;
}

ResolvedColour pen_colour(std::int32_t index) {
  ResolvedColour c;
  std::int32_t pen = index;
  PenDefinition d;
  // The look-up gets a copy of the index because it takes a variable, and the original is still
  // needed for the fallback.
  if (kwd_pen(pen, d) == 0) {
    c.cmyk = {fraction(d.cyan), fraction(d.magenta), fraction(d.yellow), fraction(d.black)};
    // For a pen, the definition's tint field serves as the line width, which PSTLCL multiplies by
    // 72, and its name as the font.
    c.pen_width = d.tint;
    c.pen_font = d.name;
    return c;
  }
  // A pen with neither a definition nor a row of its own, that is above 7, is drawn in black. The
  // index must not be negative, as it becomes an array subscript.
  c.cmyk = standard_colours[static_cast<std::size_t>(index > 7 ? 1 : index)];
  return c;
}

/// Undercolour replacement and calibration of a resolved colour.
void adjust(ResolvedColour& c) {
  const DriverState& s = pstcmn();
  auto& [cy, ma, ye, bl] = c.cmyk;
  // Only an exact grey is replaced: cyan, magenta and yellow must be equal and set. Components
  // 0.3, 0.3, 0.3 and 0.1 become 0, 0, 0 and 0.4 before calibration.
  double u = cy == ma && ma == ye && cy >= 0 ? cy : 0;
  // Spot colours are left out, a tint of -1 meaning that there is none.
  if (s.options.ucr == 0 || c.tint != -1) u = 0;
  std::array<float, 4> work{};
  const std::array<double, 4> values{cy, ma, ye, bl};
  for (std::size_t i = 0; i < values.size(); ++i) {
    const double shifted = i < 3 ? values[i] - u : values[i] + u;
    work[i] = values[i] < 0 ? -1.0F : static_cast<float>(shifted * 100);
  }
  const std::array<float, 4> calibrated = cal_apply(work);
  for (std::size_t i = 0; i < values.size(); ++i) {
    // For PostScript an unset component stays -1 after calibration; for other output the
    // calibrated value is taken.
    const bool unset = work[i] < 0 && s.drawing.postscript;
    c.cmyk[i] = unset ? -1 : calibrated[i] / 100.0;
  }
}

// What differs between line and fill colours: the operator for each form of output and pointers to
// the matching flags in the drawing state. The pointers let the same functions update either set.
struct ColourLineKind {
  std::string_view plate, spot, process;
  bool* off_plate;
  bool* spot_seen;
};

void normal_line(const ResolvedColour& c, const ColourLineKind& kind) {
  const bool postscript = pstcmn().drawing.postscript;
  std::string line =
      fmt::format("{:.3f} {:.3f} {:.3f} {:.3f}", c.cmyk[0], c.cmyk[1], c.cmyk[2], c.cmyk[3]);
  if (c.tint >= 0) {
    // PostScript gets the tint as it is, other output its complement, so a tint of 0.3 is written
    // as 0.300 or 0.700.
    line += fmt::format(" ({}) {:.3f}", escaped(c.spot_name), postscript ? c.tint : 1 - c.tint);
    if (c.mask == -1 && postscript) line += " -1";
    line += fmt::format(" {}", kind.spot);
  } else {
    line += fmt::format(" {}", kind.process);
  }
  PSTOUT(line);
  *kind.off_plate = false;
}

// Writes the colour as it appears on a single plate. Passes 1 to 4 pick a process component, and
// higher passes are for spot colours. The off-plate flag is set first and cleared by each branch
// that has something to write, so when it is still set at the end no line goes out.
void exclusive_line(const ResolvedColour& c, const ColourLineKind& kind) {
  Drawing& d = pstcmn().drawing;
  const std::int32_t p = pstcmn().options.pass;
  *kind.off_plate = true;
  std::string line;
  if (p > 4) {
    if (c.tint >= 0) {
      // Plate values are complements: a full tint is written as 0.000 and no ink as 1.000.
      line = fmt::format("{:.3f} ({})", 1 - c.tint, escaped(c.spot_name));
      if (c.mask == -1) line += " -1";
      *kind.off_plate = false;
      *kind.spot_seen = true;
    } else if (d.spot_line_seen || d.spot_fill_seen) {
      line = "1.000 () -1";
      *kind.off_plate = false;
    }
  } else if (p >= 1) {
    const double component = c.cmyk[static_cast<std::size_t>(p - 1)];
    if (c.tint < 0 && component >= 0) {
      line = fmt::format("{:.3f}", 1 - component);
      *kind.off_plate = false;
    }
    // A masked colour is written on the process plates too, as 1.000, even when its own component
    // produced nothing.
    if (c.mask == -1) {
      line += line.empty() ? "1.000" : " 1.000";
      *kind.off_plate = false;
    }
  }
  if (!*kind.off_plate) PSTOUT(fmt::format("{} {}", line, kind.plate));
}

void colour_line(const ResolvedColour& c, const ColourLineKind& kind) {
  const Options& o = pstcmn().options;
  if (o.exclusive == 0 || o.pass == 0) return normal_line(c, kind);
  exclusive_line(c, kind);
}

}  // namespace

std::optional<ResolvedColour> PSTCLR(const ColorRecord& record) {
  ResolvedColour c;
  const auto index = CLRHDW(record);
  // Index 0 returns the default colour at once, without undercolour replacement or calibration.
  if (index && *index == 0) return c;
  if (!index) {
    const auto reading = symbols::CLRCMYK(record);
    if (!reading) return std::nullopt;
    c = process_colour(*reading);
  } else {
    c = pen_colour(*index);
  }
  adjust(c);
  return c;
}

// True when the two records differ; callers go on to write a colour only then.
bool PSTCEQ(const ColorRecord& a, const ColorRecord& b) { return a != b; }

void PSTLCL(const ColorRecord& colour) {
  Drawing& d = pstcmn().drawing;
  // Runs before the colour or width changes, so whatever it writes still falls under the old
  // settings.
  stroke_pending();
  const auto c = PSTCLR(colour);
  if (!c || !PSTCEQ(colour, d.line_colour)) return;
  d.line_colour = colour;
  // A negative width means that the pen sets none. Widths are turned into points at 72 to the
  // inch, 0.02 giving 1.44, and written only when they differ from the current one.
  if (c->pen_width >= 0 && c->pen_width * 72 != d.line_width) {
    d.line_width = c->pen_width * 72;
    PSTOUT(fmt::format("{:.2f} w", d.line_width));
    d.width_from_pen = true;
  }
  colour_line(*c, {"G", "X", "K", &d.line_off_plate, &d.spot_line_seen});
}

void PSTFCL(const ColorRecord& colour) {
  Drawing& d = pstcmn().drawing;
  stroke_pending();
  // Cleared ahead of the early return, so that it also takes effect when the colour is unchanged
  // or cannot be resolved.
  d.tile_active = false;
  const auto c = PSTCLR(colour);
  if (!c || !PSTCEQ(colour, d.fill_colour)) return;
  d.fill_colour = colour;
  colour_line(*c, {"g", "x", "k", &d.fill_off_plate, &d.spot_fill_seen});
}

std::string escaped(std::string_view text) {
  std::string out;
  for (const char ch : text) {
    const auto code = static_cast<unsigned char>(ch);
    if (ch == '(') {
      // Parentheses delimit PostScript strings and the backslash starts an escape, so all three
      // are written in octal. The three digits keep a digit that follows in the text from being
      // read as part of the escape.
      out += "\\050";
    } else if (ch == ')') {
      out += "\\051";
    } else if (ch == '\\') {
      out += "\\134";
    } else if (code < ' ' || code > '~') {
      out += psimg_octal(ch);
    } else {
      out += ch;
    }
  }
  return out;
}

std::string font_name_of(std::string_view name) {
  std::string out;
  for (const char ch : name) {
    const auto code = static_cast<unsigned char>(ch);
    const bool delimiter = std::string_view("()<>[]{}/%").find(ch) != std::string_view::npos;
    // Each blank, unprintable character or PostScript delimiter becomes one hyphen, since it would
    // end a name early. The length is kept, but different names can coincide: "A B" and "A/B" both
    // give "A-B".
    out += code <= ' ' || code > '~' || delimiter ? '-' : ch;
  }
  return out;
}

}  // namespace zor::drawing::plot::postscript
