/*
 * Keeps two pen tables and turns pen numbers into colours. The first is filled from the pen file
 * or by cgm_define_pen, and `pen_colour` reads it to replace an index in a colour record by
 * process colour. The second takes one definition for a pen until the next load, and cgm_emit_pen
 * hands that to a callback once. Both are filled through `define`, which stores 0..255 RGB
 * whatever the model. Loading clears both tables, so it has to come before the definitions that
 * are to last.
 */
#include "display/plot/cgm/pen_table.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "display/symbols/colour_models.h"
#include "platform/vkbase/files.h"
#include "platform/vkbase/names.h"
#include "support/file.h"
#include "support/text.h"

namespace zor::drawing::plot {
namespace {

using symbols::ColourFields;

// `rgb` may hold an old colour while `defined` is false. `emitted` is read only for the `once`
// table.
struct Pen {
  bool defined = false;
  bool emitted = false;
  std::array<int, 3> rgb{};
};

struct PenTables {
  std::vector<Pen> pens = std::vector<Pen>(pen_count);
  std::vector<Pen> once = std::vector<Pen>(pen_count);
};

PenTables& tables() {
  static PenTables t;
  return t;
}

constexpr std::size_t longest_line = 255;
constexpr int full = symbols::colour_scale;

/// A number of the pen file, truncated and saturated; nothing for what is no number at all or
/// one that is not finite, so that its line defines no pen.
std::optional<int> whole(const std::string& word) {
  const auto value = parse_double(word);
  if (!value) return std::nullopt;
  // 12.9 becomes 12. The bound also leaves room for the CMYK sums: twice 1.0e9 still fits a 32-bit
  // int.
  return static_cast<int>(std::clamp(std::trunc(*value), -1.0e9, 1.0e9));
}

PenStatus define(std::vector<Pen>& table, PenModel model, int pen, std::array<int, 3> values) {
  if (pen < 0 || pen >= pen_count) return PenStatus::bad_pen;
  const int high = model == PenModel::rgb ? 255 : 100;
  // All values are checked before the pen is touched, so a refused definition leaves the former
  // colour in place.
  if (std::ranges::any_of(values, [&](int v) { return v < 0 || v > high; }))
    return PenStatus::bad_value;
  Pen& p = table[static_cast<std::size_t>(pen)];
  if (model == PenModel::rgb) {
    p.rgb = values;
  } else {
    // Percentages of ink turn into light, truncated: 0 gives 255, 40 gives 153, 50 gives 127 (from
    // 127.5) and 100 gives 0.
    for (std::size_t i = 0; i < 3; ++i)
      p.rgb[i] = static_cast<int>(255.0F - static_cast<float>(values[i]) * 2.55F);
  }
  p.defined = true;
  // A new definition has to be emitted again.
  p.emitted = false;
  return PenStatus::ok;
}

/// One line of the pen file: "PEN", a pen number, a model and its numbers.
void read_pen_line(std::string_view line) {
  std::istringstream words{std::string(line)};
  std::vector<std::string> fields;
  for (std::string word; words >> word && fields.size() < 7;)
    fields.push_back(word);
  // Six words are the least: "PEN", the pen, the model and three numbers. Lines that do not fit
  // are skipped without a report.
  if (fields.size() < 6 || upper(fields[0]) != "PEN") return;
  const auto pen = whole(fields[1]);
  if (!pen || *pen < 0 || *pen >= pen_count) return;
  std::array<int, 4> n{};
  // A seventh word is read under every model, so it must be a number or the line defines nothing.
  // Only CMYK uses it, adding it to each ink: 50 10 20 40 becomes 90 50 60, and a sum above 100 is
  // refused.
  for (std::size_t i = 3; i < fields.size(); ++i) {
    const auto v = whole(fields[i]);
    if (!v) return;
    n[i - 3] = *v;
  }
  const std::string model = upper(fields[2]);
  if (model == "RGB") {
    (void)cgm_define_pen(PenModel::rgb, *pen, n[0], n[1], n[2]);
  } else if (model == "CMY") {
    (void)cgm_define_pen(PenModel::cmy, *pen, n[0], n[1], n[2]);
  } else if (model == "CMYK" && fields.size() == 7) {
    (void)cgm_define_pen(PenModel::cmy, *pen, n[0] + n[3], n[1] + n[3], n[2] + n[3]);
  } else if (model == "HLS") {
    // The last two numbers go in as fractions (50 as 0.5), and the result is scaled back to the
    // percentages that the CMY model takes.
    const auto cmy = symbols::hsvcmyC(n[0], n[1] / 100.0, n[2] / 100.0);
    (void)cgm_define_pen(PenModel::cmy, *pen, static_cast<int>(cmy.a * 100.0F),
                         static_cast<int>(cmy.b * 100.0F), static_cast<int>(cmy.c * 100.0F));
  }
}

ColorRecord pen_colour(int mode, const ColorRecord& record, int lowest) {
  ColourFields f = ColourFields::of(record);
  // The record comes back unchanged when it has no index, the mode is negative or the index lies
  // below `lowest`.
  if (f.index < 0 || mode < 0 || f.index < lowest) return record;
  const int i = f.index;
  f = ColourFields{};
  f.index = -1;
  // A pen beyond the table or without a definition becomes full black.
  if (i < pen_count && tables().pens[static_cast<std::size_t>(i)].defined) {
    const auto& rgb = tables().pens[static_cast<std::size_t>(i)].rgb;
    std::array<std::int16_t, 3> cmy{};
    for (std::size_t c = 0; c < 3; ++c)
      cmy[c] = static_cast<std::int16_t>(static_cast<float>(255 - rgb[c]) / 255.0F * full);
    // Equal inks are carried by black alone: RGB 0 0 0 gives black at `full` and no cyan, magenta
    // or yellow.
    if (cmy[0] == cmy[1] && cmy[1] == cmy[2]) {
      f.black = cmy[0];
    } else {
      f.cyan = cmy[0];
      f.magenta = cmy[1];
      f.yellow = cmy[2];
    }
  } else {
    f.black = full;
  }
  return f.record();
}

}  // namespace

void cgm_load_pens(std::string_view name) {
  for (auto& p : tables().pens)
    p.defined = false;
  for (auto& p : tables().once)
    p.defined = false;
  const std::string path = ANAME(name, PathCode::symbols);
  auto file = open_file(path, File::Mode::read);
  // With no file to read, the pens stay undefined.
  if (!file) return;
  std::string_view line;
  while (file->read_line(line) == File::Read::ok)
    read_pen_line(line.substr(0, longest_line));
}

PenStatus cgm_define_pen(PenModel model, int pen, int first, int second, int third) {
  return define(tables().pens, model, pen, {first, second, third});
}

ColorRecord cgm_pen_colour(int mode, const ColorRecord& record) {
  return pen_colour(mode, record, 0);
}

ColorRecord cgm_pen_colour_low(int mode, const ColorRecord& record) {
  // Indexes 0 to 7 stay device indexes.
  return pen_colour(mode, record, 8);
}

PenStatus cgm_define_pen_once(PenModel model, int pen, int first, int second, int third) {
  // The range test guards the lookup; a pen outside it falls through to `define`, which answers
  // bad_pen. A refused definition does not use up the pen's one chance.
  if (pen >= 0 && pen < pen_count && tables().once[static_cast<std::size_t>(pen)].defined)
    return PenStatus::already_defined;
  return define(tables().once, model, pen, {first, second, third});
}

void cgm_emit_pen(int pen, const PenEmitter& emit, const PenEmitter& after) {
  if (pen < 0 || pen >= pen_count) return;
  Pen& p = tables().once[static_cast<std::size_t>(pen)];
  if (p.defined && !p.emitted) {
    if (emit) emit(pen, p.rgb[0], p.rgb[1], p.rgb[2]);
    p.emitted = true;
  }
  // Called each time for a pen in range, even one already emitted or never defined.
  if (after) after(pen, p.rgb[0], p.rgb[1], p.rgb[2]);
}

void cgm_emit_pens(std::span<const int> pens, const PenEmitter& emit) {
  // The empty `after` is skipped, and a pen listed twice is emitted once.
  for (const int pen : pens)
    cgm_emit_pen(pen, emit, {});
}

}  // namespace zor::drawing::plot
