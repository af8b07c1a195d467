/*
 * Lays strings of character codes out in outline fonts and gives advances, positions and boxes in
 * device units. A code is mapped to a font-set member and glyph number, the member is handed to
 * the font manager, and the glyph's escapement is scaled to a width. Layout helpers add the widths
 * up by direction; their callers then fit, turn and shift the result. Text state, resolution,
 * output form and last font type sit in one static object shared by these calls. gtx_open has to
 * load the tables and start the font manager before text is measured.
 */
#include "fonts/text_engine/engine.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "fonts/index/code_set.h"
#include "fonts/manager/font_manager.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/names.h"
#include "platform/vkbase/system.h"

namespace zor::fonts {

namespace {

constexpr double inches_per_point = 0.01383;
// A little below pi/2. With slant 0 its cosine is about 6.3e-6, which fixed_of truncates to 0, and
// its sine falls just short of 1, so it comes out as 65535 and not 65536.
constexpr double half_pi = 1.57079;
constexpr double metres_per_inch = 0.0254;
// Equals 0.01383 / 8782, so an escapement of 8782 is one em. In an advance the dpi cancels out and
// width x escapement / 8782 remains.
constexpr double width_factor = 1.5748121156911865e-6;  // inches per point / em units
// 32760, which still fits the 16-bit size fields that gtx_select_font casts to.
constexpr double largest_size = 4095 * 8;               // eighths of a point in 16 bits

struct Engine {
  TextState state;
  std::int32_t x_dpi = 300, y_dpi = 300;
  EngineForm form = EngineForm::bitmap;
  FontSpec spec;
  // Written by gtx_select_font and read by gtx_pair_spacing, which kerns library fonts.
  FontType last_type = FontType::truetype;
};

// Built at the first call, so state and resolution may be set before gtx_open.
Engine& engine() {
  static Engine state;
  return state;
}

/// The output form for the length of one call.
class FormFor {
 public:
  // kept_ is initialised before the body overwrites the form, and the destructor puts it back on
  // whichever return path the caller takes.
  explicit FormFor(EngineForm form) : kept_(engine().form) { engine().form = form; }
  FormFor(const FormFor&) = delete;
  FormFor& operator=(const FormFor&) = delete;
  ~FormFor() { engine().form = kept_; }

 private:
  EngineForm kept_;
};

/// Truncation toward zero of a value that fits, else none.
std::optional<std::int32_t> truncated(double v, double limit) {
  // The comparison is negated so that NaN, which compares false, is refused together with the
  // infinities.
  if (!(std::abs(v) <= limit)) return std::nullopt;
  return static_cast<std::int32_t>(v);
}

/// Truncation toward zero, saturated to 32 bits; 0 for what is no number.
std::int32_t saturated(double v) {
  // NaN has to go first: clamp would pass it through, and converting it to an integer is
  // undefined.
  if (std::isnan(v)) return 0;
  constexpr double limit = std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(std::clamp(v, -limit, limit));
}

// 16.16 fixed point: 0.5 becomes 32768 and 1 becomes 65536.
std::int32_t fixed_of(double v) { return saturated(v * 65536); }

/// The ink measures of an outline character are scaled like its advance.
struct WidthScale {
  double points = 0;  // e: the em width in points, 12 for nominal-size layout
  double factor = 1;  // f
};

// Points are device width over dpi x 0.01383. With nominal set, glyphs are fetched at 12 points,
// so the true size moves into the factor: 24 points become factor 2 and points 12. Their product,
// and with it the advance, is the same either way, while ink measures need the factor. The factor
// must be taken before points is overwritten.
WidthScale width_scale() {
  const Engine& e = engine();
  WidthScale s{e.state.width / (e.x_dpi * inches_per_point), 1};
  if (e.state.nominal != 0) s.factor = s.points / 12, s.points = 12;
  return s;
}

}  // namespace

int gtx_open(std::uint16_t max_open_files) {
  const std::string installed = ANAME("", PathCode::fonts);
  const std::string codeset = VELK_getenv("VKCODESET").value_or(installed);
  if (const int status = codeset_read(codeset); status != 0) {
    if (status == codeset_without_entries) {
      NONFTL("VKCODESET file %1% maps no character", codeset);
    } else {
      NONFTL("Cannot open VKCODESET file %1%", codeset);
    }
    return 1;
  }
  // The installation's font index, whichever code set is read.
  std::string fontindex = installed;
  // An installed path that does not contain the word stays unchanged.
  gtx_replace(fontindex, "codeset", "fontindex");
  fontindex = VELK_getenv("VKFONTINDEX").value_or(fontindex);
  if (fontindex_read(fontindex) != 0) {
    NONFTL("Cannot open VKFONTINDEX file %1%", fontindex);
    return 2;
  }
  // The result of the scan does not decide whether opening succeeds.
  static_cast<void>(fontidx_scan_files());
  if (fm_init() != FontStatus::ok) return 3;
  FontConfig config;
  config.row_alignment_kind = 2;
  config.max_open_files = max_open_files;
  if (fm_config(config) != FontStatus::ok) return 4;
  if (fm_enter() != FontStatus::ok) return 5;
  // Of the engine's own state just the form is reset; text state and resolution set earlier stay
  // in force.
  engine().form = EngineForm::bitmap;
  return 0;
}

int gtx_close() {
  static_cast<void>(fm_exit());
  return 0;
}

// The font manager gets a new resolution at the next gtx_select_font, which writes it into the
// specification.
void gtx_set_resolution(std::int32_t x_dpi, std::int32_t y_dpi) {
  engine().x_dpi = x_dpi;
  engine().y_dpi = y_dpi;
}

std::pair<std::int32_t, std::int32_t> gtx_resolution() { return {engine().x_dpi, engine().y_dpi}; }
TextState gtx_get_state() { return engine().state; }
void gtx_set_state(const TextState& state) { engine().state = state; }
EngineForm gtx_output_form() { return engine().form; }
void gtx_set_output_form(EngineForm form) { engine().form = form; }

int gtx_font_by_name(std::string_view name) {
  std::array<std::string, 1> names{std::string(name)};
  return fontidx_query(names);
}

int gtx_font_by_names(std::span<const std::string> names) {
  std::vector<std::string> given;
  for (const auto& name : names) {
    // The first empty name ends the list, so "A", "", "B" asks for "A" alone.
    if (name.empty() || given.size() == 8) break;
    given.push_back(name);
  }
  return fontidx_query(given);
}

int gtx_font_known(std::string_view name) {
  if (fontidx_known(name) != 0) return 1;
  std::string normal(name);
  const auto font = fontidx_find(normal);
  // A stroke font counts as unknown because gtx_select_font does not pass one on. A known name for
  // which no font is found gives 0.
  return font && font->type == FontType::stroke ? 1 : 0;
}

// Builds a full font specification from the shared state and hands it over. With `unrotated` the
// angle is left out, but the slant still applies; the measuring functions call it this way.
int gtx_select_font(int member, bool unrotated) {
  Engine& e = engine();
  const SelectedMember selected = fontidx_set_member(member);
  if (selected.status != 0) return 2;
  e.last_type = selected.font.type;
  TextState& s = e.state;
  // The replacement is written to the shared state, so gtx_get_state shows it afterwards. It also
  // keeps the ratio below from dividing by zero.
  if (s.height == 0) s.height = 1;
  if (s.width == 0) s.width = 1;
  std::optional<std::int32_t> point, set;
  if (s.nominal != 0 && unrotated) {
    // Eighths of a point: 96 is 12 points. The set size keeps the proportion, so width 6 with
    // height 12 gives 48.
    point = 96;
    set = truncated(double{s.width} / s.height * 96, largest_size);
  } else {
    // Height 50 at 300 dpi is 50 / 4.149 = 12.05 points, or 96.4 eighths, truncated to 96.
    point = truncated(s.height / (e.y_dpi * inches_per_point) * 8, largest_size);
    set = truncated(s.width / (e.x_dpi * inches_per_point) * 8, largest_size);
  }
  if (!point || !set) return 2;
  FontSpec& spec = e.spec;
  // Cleared first, so that a file name from an earlier selection does not linger beside a library
  // font number.
  spec = FontSpec{};
  spec.point_size = static_cast<std::int16_t>(*point);
  spec.set_size = static_cast<std::int16_t>(*set);
  spec.oblique_sine = fixed_of(std::cos(half_pi - s.slant));
  spec.oblique_cosine = fixed_of(std::sin(half_pi - s.slant));
  spec.rotation_cosine = unrotated ? 65536 : fixed_of(std::cos(s.angle));
  spec.rotation_sine = unrotated ? 0 : fixed_of(std::sin(s.angle));
  // Dots per metre: 300 dpi becomes 11811.
  spec.x_resolution = saturated(e.x_dpi / metres_per_inch);
  spec.y_resolution = saturated(e.y_dpi / metres_per_inch);
  spec.symbol_set = 0;
  // The form takes the low bits of the flags; the font kinds given by file add a bit of their own
  // above it.
  const auto form = static_cast<std::uint16_t>(e.form);
  switch (selected.font.type) {
    case FontType::library:
      spec.font_number = static_cast<std::uint32_t>(selected.font.number);
      spec.flags = form;
      break;
    case FontType::postscript:
      spec.name = selected.font.file;
      spec.flags = form | 0x1000;
      break;
    case FontType::truetype:
      spec.name = selected.font.file;
      spec.flags = form | 0x2000;
      break;
    // Leaves before fm_set_font, so the font manager is not given this specification.
    case FontType::stroke: return 1;
  }
  return fm_set_font(spec) == FontStatus::ok ? 0 : 2;
}

// With mapping off the code itself is the glyph number, and the member is 1 for a selection of one
// and 2 otherwise.
MappedCode gtx_map_code(std::uint32_t code) {
  if (engine().state.mapping == 0)
    return {fontidx_member_count() == 1 ? 1 : 2, static_cast<std::int32_t>(code)};
  MappedCode mapped{codeset_font_of(code), codeset_glyph_of(code)};
  // A space mapped to glyph 32 is turned into 1752, which gtx_blank_escapement knows as a half-em
  // blank.
  if (code == 32 && mapped.glyph == 32) mapped.glyph = 1752;
  return mapped;
}

// The three values are a quarter, a half and the whole of the 8782-unit em, the quarter rounded
// down from 2195.5.
std::optional<std::int32_t> gtx_blank_escapement(std::int32_t glyph) {
  switch (glyph) {
    case 812:
    case 1751: return 2195;
    case 813:
    case 1752: return 4391;
    case 814:
    case 1753:
    case 12288: return 8782;
    default: return std::nullopt;
  }
}

int gtx_char_exists(std::uint32_t code) {
  const MappedCode mapped = gtx_map_code(code);
  const FormFor lines(EngineForm::lines);
  static_cast<void>(gtx_select_font(mapped.member, true));
  if (gtx_blank_escapement(mapped.glyph)) return 0;
  const auto got = fm_get_char(static_cast<std::uint16_t>(mapped.glyph), 0);
  // A glyph without contours exists all the same; it merely has no ink.
  return got.status == FontStatus::ok || got.status == FontStatus::no_contours ? 0 : 1;
}

// Advance and ink measures are taken unrotated and in line form. A blank has an advance but no
// ink, and a failed request gives zeros throughout.
CharWidth gtx_char_width(std::uint32_t code) {
  const Engine& e = engine();
  const MappedCode mapped = gtx_map_code(code);
  const FormFor lines(EngineForm::lines);
  static_cast<void>(gtx_select_font(mapped.member, true));
  const WidthScale scale = width_scale();
  const auto advance = [&](double escapement) {
    // With width 12 and escapement 4391 this gives 12 x 4391 / 8782 = 6.
    return static_cast<float>(scale.factor * (scale.points * escapement * e.x_dpi * width_factor));
  };
  if (const auto blank = gtx_blank_escapement(mapped.glyph)) return {advance(*blank), 0, 0};
  // Glyph 0 is spaced a quarter em wide without asking the font manager.
  if (mapped.glyph == 0) return {advance(2195), 0, 0};
  const auto got = fm_get_char(static_cast<std::uint16_t>(mapped.glyph), 0);
  if ((got.status != FontStatus::ok && got.status != FontStatus::no_contours) || !got.glyph ||
      !got.glyph->outline) {
    return {};
  }
  const OutlineRecord& outline = *got.glyph->outline;
  CharWidth width{advance(outline.escapement), 0, 0};
  // Without a unit there is nothing to divide by, so extent and base stay 0.
  if (outline.y_unit != 0) {
    width.extent =
        static_cast<float>(scale.factor * (outline.top - outline.bottom + 1) / outline.y_unit);
    width.base = static_cast<float>(scale.factor * outline.bottom / outline.y_unit);
  }
  return width;
}

int gtx_pair_spacing(std::span<const std::uint32_t> codes, std::vector<double>& kerning) {
  Engine& e = engine();
  const std::size_t n = codes.size();
  // Done before the early return, so the caller gets n zeros when no kerning applies.
  kerning.assign(n, 0.0);
  // The font type is that of the latest selection; after gtx_char_widths has measured a string, it
  // comes from the last code that selected a font.
  if ((e.state.spacing != 2 && e.state.spacing != 3) || e.last_type != FontType::library || n < 2) {
    return 0;
  }
  const bool reversed = e.state.direction == 1;
  std::vector<MappedCode> mapped;
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint32_t code = codes[reversed ? n - 1 - i : i];
    mapped.push_back(e.state.mapping ? gtx_map_code(code)
                                     : MappedCode{1, static_cast<std::int32_t>(code)});
  }
  const FormFor lines(EngineForm::lines);
  const WidthScale scale = width_scale();
  int selected = 0;
  for (std::size_t i = 0; i + 1 < n; ++i) {
    // The value goes to the lower index of the pair in `codes` whichever way it is read. With
    // three codes read backwards, the first pair is codes 2 and 1 and lands at 1.
    const std::size_t at = reversed ? n - 2 - i : i;
    // Kerning is looked up within one font, so a pair across two members keeps 0.
    if (mapped[i].member != mapped[i + 1].member) continue;
    if (mapped[i].member != selected) {
      static_cast<void>(gtx_select_font(mapped[i].member, true));
      selected = mapped[i].member;
    }
    KerningPair pair{static_cast<std::uint16_t>(mapped[i].glyph),
                     static_cast<std::uint16_t>(mapped[i + 1].glyph), 0};
    // Spacing modes 2 and 3 become kerning modes 0 and 1. On failure the entries already written
    // stay.
    if (fm_pair_kerning(e.state.spacing - 2, std::span(&pair, 1)) != FontStatus::ok) return 1;
    kerning[at] = scale.factor * (pair.kerning * e.x_dpi * scale.points * width_factor);
  }
  return 0;
}

namespace {

/// What a string's layout is made of: per character its advance W, ink extent E and ink base B,
/// the kerning K after it, the em width C, the gap G and the height h.
struct Measures {
  std::vector<CharWidth> widths;
  std::vector<double> kerning;
  double em = 0, gap = 0, height = 0;
  bool constant = false;

  // `widths` holds one entry more than there are characters. Without it an empty string would wrap
  // this unsigned difference round.
  [[nodiscard]] std::size_t count() const { return widths.size() - 1; }
  [[nodiscard]] double W(std::size_t i) const { return widths[i].advance; }
  [[nodiscard]] double E(std::size_t i) const { return widths[i].extent; }
  [[nodiscard]] double B(std::size_t i) const { return widths[i].base; }
};

void lay_out_rightwards(const Measures& m, std::vector<double>& p) {
  const std::size_t n = m.count();
  if (m.constant) {
    for (std::size_t i = 0; i < n; ++i)
      p[i] = static_cast<double>(i) * m.em;
    // Starts lie one em apart, but the string ends at the last character's own advance: em 12 with
    // a last advance of 7 gives 0, 12, 24, 31 for three characters.
    p[n] = p[n - 1] + m.W(n - 1);
    return;
  }
  // Kerning pulls the next character back: advances 10 and 8 with kerning 1 give 0, 9, 17.
  for (std::size_t i = 0; i < n; ++i)
    p[i + 1] = p[i] + m.W(i) - m.kerning[i];
}

void lay_out_leftwards(const Measures& m, std::vector<double>& p) {
  const std::size_t n = m.count();
  if (m.constant) {
    for (std::size_t i = 0; i < n; ++i)
      p[i] = -static_cast<double>(i) * m.em - (m.em - m.W(i)) / 2;
    p[n] = p[n - 1] - m.W(n - 1);
    return;
  }
  // Entry i + 1 is the left edge of character i, so the kerning before it is at i - 1. Advances 10
  // and 8 with kerning 1 give 0, -10, -17.
  p[1] = -m.W(0);
  for (std::size_t i = 1; i < n; ++i)
    p[i + 1] = p[i] - m.W(i) + m.kerning[i - 1];
}

/// Top to bottom: character i stands at P[i + 1], centred in its column by O[i + 1].
void lay_out_downwards(const Measures& m, std::vector<double>& p, std::vector<double>& o) {
  const std::size_t n = m.count();
  if (m.constant) {
    for (std::size_t i = 0; i < n; ++i)
      p[i + 1] = p[i] - m.height;
  } else {
    p[1] = -m.height;
    // Puts the ink top of this character one gap below the ink bottom of the one above. From -12,
    // with bases -2 and 0, extent 9 and gap 2.4, the next position is -25.4.
    for (std::size_t i = 1; i < n; ++i)
      p[i + 1] = p[i] + m.B(i - 1) - m.B(i) - m.E(i) - m.gap;
  }
  for (std::size_t i = 0; i < n; ++i)
    o[i + 1] = (m.em - m.W(i)) / 2;
}

/// Bottom to top: character i stands at P[i], centred by O[i].
void lay_out_upwards(const Measures& m, std::vector<double>& p, std::vector<double>& o) {
  const std::size_t n = m.count();
  if (m.constant) {
    for (std::size_t i = 0; i < n; ++i)
      p[i + 1] = p[i] + m.height;
  } else {
    // The mirror case: the next ink bottom lands one gap above this ink top. The last entry has no
    // successor, so it is closed with the full height.
    for (std::size_t i = 0; i + 1 < n; ++i)
      p[i + 1] = p[i] + m.B(i) + m.E(i) - m.B(i + 1) + m.gap;
    p[n] = p[n - 1] + m.height;
  }
  for (std::size_t i = 0; i < n; ++i)
    o[i] = (m.em - m.W(i)) / 2;
}

}  // namespace

Layout gtx_char_widths(std::span<const std::uint32_t> codes) {
  const Engine& e = engine();
  const TextState& s = e.state;
  const std::size_t n = codes.size();
  Measures m;
  m.widths.resize(n + 1);
  // Code 0 keeps zero measures and causes no font selection.
  for (std::size_t i = 0; i < n; ++i)
    if (codes[i] != 0) m.widths[i] = gtx_char_width(codes[i]);
  m.kerning.assign(n + 1, 0.0);
  if ((s.direction == 0 || s.direction == 1) && s.spacing != 0) {
    if (gtx_pair_spacing(codes, m.kerning) != 0) return {1, {}, {}};
    // gtx_pair_spacing leaves n entries; the closing one is put back to match the widths.
    m.kerning.resize(n + 1, 0.0);
  }
  // Reduces to the width itself. It is read after the measuring loop because selecting a font may
  // have changed a zero width or height to 1.
  m.em = e.x_dpi * (s.width / (e.x_dpi * inches_per_point)) * inches_per_point;
  m.gap = double{s.gap} * s.height;
  m.height = s.height;
  m.constant = s.spacing == 0;
  Layout out{0, std::vector<double>(n + 1, 0.0), std::vector<double>(n + 1, 0.0)};
  // The layout helpers read entry n - 1 and so need at least one character.
  if (n == 0) return out;
  switch (s.direction) {
    case 0: lay_out_rightwards(m, out.positions); break;
    case 1: lay_out_leftwards(m, out.positions); break;
    case 2: lay_out_downwards(m, out.positions, out.cross); break;
    default: lay_out_upwards(m, out.positions, out.cross); break;
  }
  return out;
}

int gtx_fit_scale(double length, std::span<double> positions) {
  TextState& s = engine().state;
  double factor = 1;
  if (length != 0) {
    // A string without extent cannot be fitted: its positions stay.
    if (positions.empty() || positions.back() == 0) return 0;
    // The absolute value keeps leftward and downward positions negative: 0, -10, -17 fitted to 34
    // become 0, -20, -34.
    factor = std::abs(length / positions.back());
  } else {
    if (s.expansion == 0) s.expansion = 1;
    if (s.expansion == 1) return 0;
    factor = s.expansion;
  }
  for (double& p : positions)
    p *= factor;
  return 0;
}

int gtx_rotate_points(std::span<double> x, std::span<double> y) {
  const double a = engine().state.angle;
  for (std::size_t i = 0; i < x.size() && i < y.size(); ++i) {
    // Both coordinates are saved because x[i] is overwritten before y[i] is computed. At a quarter
    // turn (1, 0) goes to (0, 1).
    const double px = x[i], py = y[i];
    x[i] = std::cos(-a) * px + std::sin(-a) * py;
    y[i] = std::cos(-a) * py - std::sin(-a) * px;
  }
  return 0;
}

Advances gtx_text_advances(std::span<const std::uint32_t> codes, double fit_length, double x0,
                           double y0) {
  const TextState& s = engine().state;
  // Settles the font type and any zero size even if no code in the string selects a font.
  static_cast<void>(gtx_select_font(1, true));
  Layout laid = gtx_char_widths(codes);
  if (laid.status != 0) return {1, {}, {}};
  static_cast<void>(gtx_fit_scale(fit_length, laid.positions));
  const std::size_t n = codes.size();
  Advances out;
  out.x.resize(n);
  out.y.resize(n);
  const auto& p = laid.positions;
  const auto& o = laid.cross;
  for (std::size_t i = 0; i < n; ++i) {
    switch (s.direction) {
      case 0: out.x[i] = p[i], out.y[i] = 0; break;
      case 1: out.x[i] = p[i + 1], out.y[i] = 0; break;
      case 2: out.x[i] = o[i + 1], out.y[i] = p[i + 1]; break;
      default: out.x[i] = o[i], out.y[i] = p[i]; break;
    }
  }
  // Turning is about (0, 0), so it has to come before the origin is added.
  if (s.angle != 0) static_cast<void>(gtx_rotate_points(out.x, out.y));
  for (std::size_t i = 0; i < n; ++i)
    out.x[i] += x0, out.y[i] += y0;
  return out;
}

Box gtx_text_boxes(std::span<const std::uint32_t> codes, double fit_length, bool rotated) {
  const Engine& e = engine();
  const TextState& s = e.state;
  static_cast<void>(gtx_select_font(1, true));
  Layout laid = gtx_char_widths(codes);
  if (laid.status != 0) return {1};
  static_cast<void>(gtx_fit_scale(fit_length, laid.positions));
  const double first = laid.positions.front(), last = laid.positions.back();
  Box box;
  if (s.direction == 0 || s.direction == 1) {
    box.x_min = s.direction == 0 ? first : last;
    box.x_max = s.direction == 0 ? last : first;
    box.y_min = 0, box.y_max = s.height;
  } else {
    box.x_min = 0;
    // The height carried over from y to x units: 12 at 600 by 300 dpi is 24.
    box.x_max = e.x_dpi * (s.height / (e.y_dpi * inches_per_point)) * inches_per_point;
    box.y_min = s.direction == 2 ? last : first;
    box.y_max = s.direction == 2 ? first : last;
  }
  if (rotated && s.angle != 0) {
    std::array<double, 4> x{box.x_min, box.x_min, box.x_max, box.x_max};
    std::array<double, 4> y{box.y_min, box.y_max, box.y_max, box.y_min};
    static_cast<void>(gtx_rotate_points(x, y));
    // Starts inside out so that the first corner replaces all four limits. A box 10 wide and 4
    // high, turned a quarter, spans x from -4 to 0 and y from 0 to 10.
    box.x_min = box.y_min = 99999.0;
    box.x_max = box.y_max = -99999.0;
    for (std::size_t i = 0; i < x.size(); ++i) {
      box.x_min = std::min(box.x_min, x[i]), box.x_max = std::max(box.x_max, x[i]);
      box.y_min = std::min(box.y_min, y[i]), box.y_max = std::max(box.y_max, y[i]);
    }
  }
  return box;
}

void gtx_replace(std::string& text, std::string_view old, std::string_view replacement) {
  const std::size_t at = text.find(old);
  // An empty `old` would be found at 0 and insert the replacement there. Text without a match
  // returns uncut, however long.
  if (old.empty() || at == std::string::npos) return;
  text.replace(at, old.size(), replacement);
  if (text.size() > 255) text.resize(255);
}

}  // namespace zor::fonts
