// Text and fonts: the font set-up, text strings in resident fonts, and the glyphs the text engine
// hands back.
#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <span>
#include <vector>

#include <fmt/format.h>

#include "display/kernel/text_bridge.h"
#include "display/plot/options/keywords.h"
#include "display/plot/options/printer_model.h"
#include "display/plot/postscript/driver_state.h"
#include "display/plot/postscript/glyphs.h"
#include "display/plot/postscript/image_writer.h"
#include "display/plot/postscript/routines.h"
#include "display/text/primitives.h"

namespace zor::drawing::plot::postscript {
namespace {

constexpr std::string_view default_font = "Times-Roman";
constexpr std::array<std::string_view, 27> encoding_vector{
    "[144/dotlessi/grave/acute/circumflex/tilde",
    "/macron/breve/dotaccent/dieresis/.notdef",
    "/ring/cedilla/.notdef/hungarumlaut/ogonek",
    "/caron/space/exclamdown/cent/sterling",
    "/currency/yen/brokenbar/section/dieresis",
    "/copyright/ordfeminine/guillemotleft",
    "/logicalnot/hyphen/registered/macron",
    "/degree/plusminus/twosuperior",
    "/threesuperior/acute/mu/paragraph",
    "/periodcentered/cedilla/onesuperior",
    "/ordmasculine/guillemotright/onequarter",
    "/onehalf/threequarters/questiondown",
    "/Agrave/Aacute/Acircumflex/Atilde",
    "/Adieresis/Aring/AE/Ccedilla/Egrave",
    "/Eacute/Ecircumflex/Edieresis/Igrave",
    "/Iacute/Icircumflex/Idieresis/Eth/Ntilde",
    "/Ograve/Oacute/Ocircumflex/Otilde",
    "/Odieresis/multiply/Oslash/Ugrave/Uacute",
    "/Ucircumflex/Udieresis/Yacute/Thorn",
    "/germandbls/agrave/aacute/acircumflex",
    "/atilde/adieresis/aring/ae/ccedilla",
    "/egrave/eacute/ecircumflex/edieresis",
    "/igrave/iacute/icircumflex/idieresis/eth",
    "/ntilde/ograve/oacute/ocircumflex",
    "/otilde/odieresis/divide/oslash/ugrave",
    "/uacute/ucircumflex/udieresis/yacute",
    "/thorn/ydieresis]"};

/// Points of a glyph: those of the page, or glyph units, without the margins, while a
/// downloaded font is written.
double glyph_x(double steps) {
  return pstcmn().drawing.type3 ? steps / pstcmn().options.resolution * 72 : point_x(steps);
}
double glyph_y(double steps) {
  return pstcmn().drawing.type3 ? steps / pstcmn().options.resolution * 72 : point_y(steps);
}

/// The PostScript name of a font: "Times-Roman" for font 0, else its name property.
std::optional<std::string> PSTFNM(std::int32_t font) {
  if (font == 0) return std::string(default_font);
  const FontText name = TXFPSN(font);
  if (name.status != 0) return std::nullopt;
  return font_name_of(name.text);
}

/// Whether the printer has the font: "Times-Roman", or a line of the model's "*FONT" section.
bool PSTFRS(std::string_view name) {
  if (name == default_font) return true;
  if (pstcmn().options.model_name.empty()) return false;
  std::string line;
  for (std::int32_t at = 0; model_section_line("*FONT", at, line) == 0;) {
    if (line == name) return true;
  }
  return false;
}

bool PSTFDF(std::int32_t font) {
  const auto& fonts = pstcmn().drawing.defined_fonts;
  return std::ranges::find(fonts, font) != fonts.end();
}

void reencode(const std::string& name) {
  PSTOUT(fmt::format("%%BeginEncoding: _{} {}", name, name));
  for (const std::string_view line : encoding_vector)
    PSTOUT(line);
  PSTOUT(fmt::format("/_{} /{} 0 Z", name, name));
  PSTOUT("%%EndEncoding");
}

/// The font line "z", written when the name or the size changes.
void font_line(const std::string& name, double height) {
  Drawing& d = pstcmn().drawing;
  if (name == d.font_name && height == d.font_size) return;
  const double points = height / pstcmn().options.resolution * 72;
  PSTOUT(fmt::format("/{}{} {:f} 0 0 0 z", d.postscript ? "" : "_", name, points));
  d.font_name = name;
  d.font_size = height;
}

/// Takes a text of `count` characters of an em of `em` points into the document extent: in the
/// text's own frame, an em a character along the line, from a quarter em below the base line to
/// an em above it, which holds the glyphs of any font the printer may choose.
void text_extent(const std::array<double, 6>& m, double em, std::size_t count) {
  const double length = em * static_cast<double>(count);
  for (const double u : {0.0, length}) {
    for (const double v : {-em / 4, em})
      PSTBBX(m[0] * u + m[2] * v + m[4], m[1] * u + m[3] * v + m[5]);
  }
}

void text_line(const OutputText& text) {
  const Options& o = pstcmn().options;
  const double x = point_x(text.origin.x);
  const double y = point_y(text.origin.y);
  const double q = text.height != 0 ? text.width / text.height : 1;
  const auto m = psimg_text_matrix(text.angle, x, y, q);
  PSTBBX(x, y);
  text_extent(m, text.height / o.resolution * 72, text.characters.size());
  // Adding 0 turns a negative zero into zero.
  PSTOUT(fmt::format("[ {:f} {:f} {:f} {:f} {:f} {:f} ] e {} ({}) t T", m[0] + 0.0, m[1] + 0.0,
                     m[2] + 0.0, m[3] + 0.0, m[4] + 0.0, m[5] + 0.0, text.characters.size(),
                     escaped(text.characters)));
}

/// The text as the engine takes it: its codes, the spacing word, sizes in steps.
TextRun run_of(const OutputText& text, std::span<const std::int32_t> codes) {
  return {.codes = codes,
          .kind = text.font,
          .height = static_cast<float>(std::trunc(text.height)),
          .width = static_cast<float>(std::trunc(text.width)),
          .angle = static_cast<float>(text.angle),
          .slant = static_cast<float>(text.slant),
          .expansion = static_cast<float>(text.width_ratio)};
}

/// Contour glyphs (kind 0) as filled paths, bitmap glyphs (kind 1) as image masks, both handed
/// back by the text engine.
void engine_glyphs(const OutputText& text, std::int32_t kind) {
  const std::vector<std::int32_t> codes =
      text::TXCODES(static_cast<std::int32_t>(text.characters.size()), text.characters);
  const Drawing& d = pstcmn().drawing;
  if (d.font_number > 0) (void)TXFNUM(d.font_number);
  const TextRun run = run_of(text, codes);
  const auto r = static_cast<std::int32_t>(pstcmn().options.resolution);
  if (kind == 0) {
    TXRES(100, 100);
    (void)TXDRWP(run, text.origin.x, text.origin.y, 1);
    TXRES(r, r);
  } else {
    (void)TXDRWM(run, text.colour, text.origin.x, text.origin.y, 1);
  }
}

/// The advances between the characters from the text engine, as "krnary"; false, writing
/// nothing, when the engine cannot measure them.
bool PSTKRN(const OutputText& text) {
  const Options& o = pstcmn().options;
  const std::string& codes = text.characters;
  std::vector<double> advances;
  for (std::size_t i = 0; i + 1 < codes.size(); ++i) {
    const TextLength advance = TXLENG(static_cast<unsigned char>(codes[i]),
                                      static_cast<unsigned char>(codes[i + 1]), run_of(text, {}));
    if (advance.status != 0) return false;
    advances.push_back(advance.length * 1000 / o.stepsize * 72 / 1000 * text.height / text.width);
  }
  std::string line = "save /krnary [";
  for (const double k : advances) {
    if (line.size() > 70) {
      PSTOUT(line);
      line.clear();
    }
    line += fmt::format(" {:f}", k);
  }
  PSTOUT(line + " ] def");
  return true;
}

/// The fixed scale of a downloaded font's glyphs: drawn at 100 dots an inch with the driver at
/// 300, a glyph of height 4166 is about 1000 glyph units an em.
constexpr std::int32_t glyph_size = 300 * 1000 / 72;
constexpr double no_extent = 999999;

/// The text engine and the driver at the glyph scale for the life of the object.
class GlyphScale {
 public:
  GlyphScale() : resolution_(pstcmn().options.resolution) {
    TXRES(100, 100);
    pstcmn().options.resolution = 300;
  }
  ~GlyphScale() {
    pstcmn().options.resolution = resolution_;
    const auto r = static_cast<std::int32_t>(resolution_);
    TXRES(r, r);
  }
  GlyphScale(const GlyphScale&) = delete;
  GlyphScale& operator=(const GlyphScale&) = delete;

 private:
  double resolution_;
};

TextRun glyph_run(const std::int32_t& code, std::int32_t kind) {
  return {.codes = std::span(&code, 1),
          .kind = kind,
          .height = glyph_size,
          .width = glyph_size,
          .angle = 0,
          .slant = 0,
          .expansion = 0};
}

/// Writes the Type 3 font `name` of the selected engine font: its glyph procedures are the
/// engine's outlines, measured first for the font box and the glyphs' cache boxes. False, writing
/// nothing, when the engine yields no outline of the font at all.
bool download(const std::string& name) {
  Drawing& d = pstcmn().drawing;
  std::array<std::array<double, 4>, 256> extents{};
  d.type3 = true;
  {
    const GlyphScale scale;
    for (std::int32_t c = 32; c <= 255; ++c) {
      d.glyph_extent = {no_extent, no_extent, -no_extent, -no_extent};
      (void)TXDRWP(glyph_run(c, 1), 0, 0, 0);
      extents.at(static_cast<std::size_t>(c)) = d.glyph_extent;
    }
  }
  const auto has_outline = [](const std::array<double, 4>& e) { return e[2] != -no_extent; };
  std::array<double, 4> box{no_extent, no_extent, -no_extent, -no_extent};
  for (std::size_t c = 32; c <= 255; ++c) {
    const auto& e = extents.at(c);
    if (!has_outline(e)) continue;
    box = {std::min(box[0], 0.0), std::min(box[1], 0.0), std::max(box[2], e[2] - e[0]),
           std::max(box[3], e[3] - e[1])};
  }
  // The engine selects a font before it reads its file: a font it cannot read has no outline.
  if (box[2] < box[0]) {
    d.type3 = false;
    return false;
  }
  const std::string dictionary = fmt::format("fontdic{}", d.defined_fonts.size());
  PSTOUT(fmt::format("/{} 10 dict def", dictionary));
  PSTOUT(fmt::format("{} begin", dictionary));
  PSTOUT("  /FontType 3 def");
  PSTOUT("/FontMatrix [.001 0 0 .001 0 0] def");
  PSTOUT(fmt::format("  /FontBBox [{:f} {:f} {:f} {:f}] def", box[0] + 0.0, box[1] + 0.0,
                     box[2] + 0.0, box[3] + 0.0));
  PSTOUT("  /Encoding 256 array def");
  PSTOUT("  0 1 31 { Encoding exch /.notdef put } for");
  PSTOUT("  /str 5 string def");
  PSTOUT("  32 1 255 { dup str cvs cvn Encoding 3 1 roll put } for");
  PSTOUT("  /CharProcs 225 dict def");
  PSTOUT("  CharProcs begin");
  PSTOUT("    /.notdef {} def");
  {
    const GlyphScale scale;
    for (std::int32_t c = 32; c <= 255; ++c) {
      PSTOUT(fmt::format("    /{} {{", c));
      const TextLength advance = TXLENG(c, 0, glyph_run(c, 2));
      const double wx = advance.length * 1000 / 300 * 72 / 1000;
      const auto& e = extents.at(static_cast<std::size_t>(c));
      if (has_outline(e)) {
        const double o = e[0] > 0 ? e[0] : 0;
        PSTOUT(fmt::format("{:f} 0 {:f} {:f} {:f} {:f} setcachedevice", wx, e[0] - o + 0.0, e[1],
                           e[2] - o, e[3]));
        d.glyph_offset_x = -o;
        (void)TXDRWP(glyph_run(c, 1), 0, 0, 1);
        d.glyph_offset_x = 0;
        // The glyph's contours, handed over one by one, are one path.
        PSTOUT("fill");
      } else {
        PSTOUT(fmt::format("{:f} 0 0 0 0 0 setcachedevice", wx));
      }
      PSTOUT("    } def");
    }
  }
  for (const std::string_view line :
       {"  end", "  /BuildChar", "    {", "      exch begin", "      Encoding exch get",
        "      CharProcs exch get", "      end", "      exec", "    } def", "end"})
    PSTOUT(line);
  PSTOUT(fmt::format("/{} {} definefont pop", name, dictionary));
  d.type3 = false;
  return true;
}

}  // namespace

std::int32_t PSTENC(std::int32_t font) {
  Drawing& d = pstcmn().drawing;
  stroke_pending();
  const auto name = PSTFNM(font);
  if (!name) return -1;
  d.font_number = font;
  if (!d.postscript && !name->empty()) {
    if (!PSTFDF(font)) {
      reencode(*name);
      d.defined_fonts.push_back(font);
    }
    d.font_kind = 3;
    return 0;
  }
  std::int32_t kind = kwd_font_kind(font);
  if (kind == -1) kind = PSTFRS(*name) ? 3 : 0;
  if (!d.postscript && (kind == 1 || kind == 2)) kind = 3;
  if (font == 0) kind = -1;
  d.font_kind = kind;
  if (kind != 2 || PSTFDF(font)) return 0;
  // A font the engine cannot select or read is taken as resident.
  if (TXFNUM(font) != 0 || !download(*name)) {
    d.font_kind = 3;
    return 0;
  }
  d.defined_fonts.push_back(font);
  return 0;
}

void PSTTXT(const OutputText& text) {
  Drawing& d = pstcmn().drawing;
  PSTFCL(text.colour);
  if (d.fill_off_plate) return;
  stroke_pending();
  PSTCLA();
  // Text of no size has no place and no matrix.
  if (text.height == 0 || text.width == 0 || text.characters.empty()) return;
  const std::int32_t kind = d.font_number == 0 ? -1 : d.font_kind;
  if (kind == 0 || kind == 1) return engine_glyphs(text, kind);
  std::string name;
  if (kind == -1) {
    const auto colour = PSTCLR(text.colour);
    name = colour && !colour->pen_font.empty() ? font_name_of(colour->pen_font)
                                               : std::string(default_font);
  } else {
    name = PSTFNM(d.font_number).value_or(std::string(default_font));
  }
  font_line(name, text.height);
  const bool kerned = d.postscript && kind >= 2 && text.characters.size() > 1 && PSTKRN(text);
  text_line(text);
  if (kerned) PSTOUT("restore");
}

void PSTPTH(std::span<const std::int32_t> points, std::span<const std::int16_t> /*codes*/) {
  auto& e = pstcmn().drawing.glyph_extent;
  for (std::size_t i = 0; i + 1 < points.size(); i += 2) {
    const double x = glyph_x(points[i]);
    const double y = glyph_y(points[i + 1]);
    e = {std::min(e[0], x), std::min(e[1], y), std::max(e[2], x), std::max(e[3], y)};
  }
}

namespace {

/// Writes glyph contours point by point: a move, a line, a conic (its control point twice) or a
/// cubic a line each.
class GlyphPath {
 public:
  explicit GlyphPath(std::span<const std::int32_t> points) : points_(points) {}

  /// The points that `code` takes, when they are there.
  [[nodiscard]] bool has(std::size_t needed) const { return at_ + needed <= points_.size() / 2; }

  void write(std::int16_t code) {
    std::string line;
    if (code == 2) {
      const std::string control = next();
      line = control;
      line += ' ';
      line += control;
      line += ' ';
      line += next();
    } else {
      line = next();
      for (int i = 1; i < code; ++i) {
        line += ' ';
        line += next();
      }
    }
    line += code == 0 ? " m" : code == 1 ? " l" : " c";
    PSTOUT(line);
  }

 private:
  std::string next() {
    const double x = glyph_x(points_[2 * at_]) + pstcmn().drawing.glyph_offset_x;
    const double y = glyph_y(points_[2 * at_ + 1]);
    ++at_;
    if (!pstcmn().drawing.type3) PSTBBX(x, y);
    return fmt::format("{:.2f} {:.2f}", x, y);
  }

  std::span<const std::int32_t> points_;
  std::size_t at_ = 0;
};

}  // namespace

void PSTGLF(std::span<const std::int32_t> points, std::span<const std::int16_t> codes) {
  if (points.size() < 2 || codes.empty()) return;
  const bool postscript = pstcmn().drawing.postscript;
  const bool compound = !postscript && std::ranges::count(codes, std::int16_t{0}) > 1;
  if (compound) PSTOUT("*u");
  GlyphPath path(points);
  bool open = false;
  for (std::size_t c = 0; c < codes.size(); ++c) {
    const std::int16_t code = codes[c] >= 0 && codes[c] <= 3 ? codes[c] : 0;
    if (!path.has(code == 0 ? 1 : static_cast<std::size_t>(code))) break;
    // An illustration document paints each contour on its own; a last move starts none.
    if (code == 0 && !postscript) {
      if (open) PSTOUT("F");
      if (c + 1 == codes.size()) break;
    }
    path.write(code);
    open = true;
  }
  // A downloaded glyph's procedure fills its contours together once they are all written.
  if (!pstcmn().drawing.type3) PSTOUT("F");
  if (compound) PSTOUT("*U");
}

void PSTBMC(std::span<const std::uint8_t> bitmap, std::int32_t words_per_row, std::int32_t rows,
            const ColorRecord& colour, std::int32_t x, std::int32_t y) {
  PSTFCL(colour);
  if (pstcmn().drawing.fill_off_plate || words_per_row < 1 || rows < 1) return;
  const double r = pstcmn().options.resolution;
  const auto px = static_cast<std::int32_t>(point_x(x));
  const auto py = static_cast<std::int32_t>(point_y(y));
  psimg_mask(px, py, static_cast<std::int32_t>(16 * words_per_row / r * 72),
             static_cast<std::int32_t>(rows / r * 72), 16 * words_per_row, rows, bitmap, 0);
  PSTBBX(px, py);
  // The mask hangs from its top-left corner.
  PSTBBX(px + 16 * words_per_row / r * 72, py - rows / r * 72);
}

}  // namespace zor::drawing::plot::postscript
