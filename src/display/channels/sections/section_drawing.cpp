/*
 * Draws single sections: the line and, where asked for, arrows, a number and a label. Symbol,
 * style and label are settled first, from the channel's items, its history highlighting and the
 * caller's values; then the part of the arc is fetched as a figure, the line symbols are made
 * current and the figure is drawn, taken off or flashed. SCTDRW reads the record itself, while
 * SCTDR2 and SCTDR3 work on a row and version that the caller holds. Arrows and highlighting are
 * settings kept in the channel's record.
 */
#include "display/channels/sections/section_drawing.h"

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "display/channels/manager/draw_flags.h"
#include "display/channels/manager/drawing_calls.h"
#include "display/channels/points/line_midpoint.h"
#include "display/channels/sections/section_channels.h"
#include "display/channels/sections/section_record.h"
#include "platform/vkbase/bit_fields.h"
#include "platform/vkfeat/tables/record.h"
#include "support/text.h"

namespace zor::channels {
namespace {

// The VALSCT item that gives the record length, used to size the row buffer.
constexpr std::int32_t record_length_item = 8;
constexpr std::int32_t identifier_bit = 2;

/// What the drawing of one section shows.
struct SectionFigure {
  // Flat x, y pairs, so it holds twice as many numbers as `points` says.
  std::vector<double> xy;
  std::size_t points = 0;
  bool arrows = false;
  std::string label;
  Point label_at{};
  std::optional<std::int32_t> identifier;
};

/// The item symbol and label text, when the channel takes them from items.
struct ItemShown {
  std::int32_t symbol = -1;
  std::string label;
};

// When neither a symbol nor a text item is set, SCTGSL is not called and the symbol stays -1,
// which symbol_for then turns into the fallback.
[[nodiscard]] ItemShown item_shown(std::int32_t channel, std::int32_t number) {
  const auto& settings = section_class().select(channel).symbols;
  ItemShown shown;
  if (!settings.symbol_wanted() && !settings.text_wanted()) return shown;
  const FeatureSymbol got = SCTGSL(channel, number);
  shown.symbol = got.symbol;
  if (settings.text_wanted()) shown.label = std::string(trim_right(got.text));
  return shown;
}

// Empty when the arc part cannot be had, so callers draw nothing. The label's place is worked out
// just for a label that is not empty.
[[nodiscard]] std::optional<SectionFigure> figure_of(std::int32_t channel,
                                                     std::span<const char> row, std::string label) {
  const SectionPoints part = SCTGCO(channel, row);
  if (part.status != 0) return std::nullopt;
  SectionFigure f;
  f.points = part.points.size();
  f.xy.reserve(f.points * 2);
  for (const Point& p : part.points) {
    f.xy.push_back(p.x);
    f.xy.push_back(p.y);
  }
  f.arrows = section_class().select(channel).arrows;
  f.label = std::move(label);
  if (!f.label.empty()) f.label_at = AMIDPT(part.points).point;
  return f;
}

void draw_line(const SectionFigure& f) { draw_if_set(drawing_calls().line, std::span(f.xy)); }

// The move has to come right before the text, since the text call is given no position of its own.
void draw_block(const SectionFigure& f) {
  const auto& calls = drawing_calls();
  draw_line(f);
  if (f.arrows) draw_if_set(calls.arrow, std::span<const double>(f.xy), 1);
  if (f.identifier) draw_if_set(calls.line_number, std::span<const double>(f.xy), *f.identifier);
  if (f.label.empty()) return;
  draw_if_set(calls.move, f.label_at.x, f.label_at.y);
  draw_if_set(calls.text, std::string_view(f.label));
}

// Figures with fewer points blink more often: 20 points give 1 round, 5 points 2, and 2 points 1 +
// 1 + 2 = 4. Each round ends with a drawing, so the section is left on the display.
void flash(const SectionFigure& f) {
  int count = 1;
  if (f.points < 10) ++count;
  if (f.points < 3) count += 2;
  const bool workstation = device_model() == workstation_model;
  for (int k = 0; k < count; ++k) {
    taken_off([&] {
      draw_block(f);
      if (workstation && count > 2) {
        draw_line(f);
        draw_line(f);
      }
    });
    draw_block(f);
  }
}

// `draw` skips the taking off and `remove` skips the drawing. Other modes do both, which renews
// the section, and `flash` then adds its rounds.
void draw_in_mode(const SectionFigure& f, FeatureDrawing mode) {
  if (mode != FeatureDrawing::draw) taken_off([&] { draw_block(f); });
  if (mode != FeatureDrawing::remove) draw_block(f);
  if (mode == FeatureDrawing::flash) flash(f);
}

/// The history answer that a version key stands for.
[[nodiscard]] FeatureHistory history_of_key(std::int32_t version) {
  FeatureHistory h;
  if (version >= 0) {
    h.added_in = version;
  } else {
    h.removed_in = -version;
  }
  return h;
}

/// The item's symbol when it lies in 0 .. `highest`, else `otherwise`.
[[nodiscard]] std::int32_t symbol_for(std::int32_t item, std::int32_t highest,
                                      std::int32_t otherwise) {
  return item >= 0 && item <= highest ? item : otherwise;
}

/// A section ready to be drawn in its style.
struct Prepared {
  SectionFigure figure;
  LineStyle style;
  std::int32_t symbol = 0;
};

/// The section of a record the caller holds, with an item symbol of 0 .. `highest` or else the
/// style's.
[[nodiscard]] std::optional<Prepared> prepare_given(std::int32_t channel, std::int32_t number,
                                                    std::int32_t version, std::span<const char> row,
                                                    const LineStyle& asked, std::int32_t highest) {
  if (draw_flag(DrawClass::sections) == 0 || number < 1) return std::nullopt;
  ItemShown shown = item_shown(channel, number);
  Prepared p;
  p.style = highlighted(section_class().select(channel).history, history_of_key(version), asked);
  p.symbol = symbol_for(shown.symbol, highest, p.style.symbol);
  if (p.symbol == 0) return std::nullopt;
  auto figure = figure_of(channel, row, std::move(shown.label));
  if (!figure) return std::nullopt;
  p.figure = std::move(*figure);
  return p;
}

}  // namespace

void SCTDRW(std::int32_t channel, FeatureDrawing mode, std::int32_t number,
            std::int32_t line_symbol, std::int32_t colour_flag,
            const std::array<std::int32_t, 3>& colour) {
  static_cast<void>(section_class().select(channel));
  if (draw_flag(DrawClass::sections) == 0 || number < 1) return;
  const FeatureHistory history = SCTHIS(channel, number);
  ItemShown shown = item_shown(channel, number);
  const LineStyle style = highlighted(section_class().select(channel).history, history,
                                      {line_symbol, colour_flag, colour});
  // The precedence is the reverse of prepare_given: a style symbol above 0 replaces the item's.
  // Item 12 with style 7 gives 7, item 12 with style 0 stays 12, and item -1 with style 0 falls
  // back to the section's own symbol from its history.
  std::int32_t symbol = symbol_for(shown.symbol, 1010, history.symbol);
  if (style.symbol > 0) symbol = style.symbol;
  if (symbol == 0) return;
  std::string row(static_cast<std::size_t>(std::max(VALSCT(channel, record_length_item), 1)), ' ');
  // A deleted section still reads, so that it can be taken off the display.
  if (SCTGTR(channel, number, row).status < 0) return;
  const auto f = figure_of(channel, row, std::move(shown.label));
  if (!f) return;
  make_line_symbols_current(symbol, style.colour_flag, style.colour);
  draw_in_mode(*f, mode);
}

// Takes the place, label position and version from the caller, so a state of the section other
// than the stored one can be drawn or taken off.
void SCTDR2(std::int32_t channel, FeatureDrawing mode, std::int32_t number, std::int32_t version,
            std::span<const char> row, std::int32_t line_symbol, std::int32_t colour_flag,
            const std::array<std::int32_t, 3>& colour) {
  static_cast<void>(section_class().select(channel));
  const auto p =
      prepare_given(channel, number, version, row, {line_symbol, colour_flag, colour}, 1010);
  if (!p) return;
  make_line_symbols_current(p->symbol, p->style.colour_flag, p->style.colour);
  draw_in_mode(p->figure, mode);
}

// Accepts item symbols up to 999 instead of 1010 and has no mode: the figure is drawn once,
// neither taken off nor flashed.
void SCTDR3(std::int32_t channel, std::int32_t options, std::int32_t number, std::int32_t version,
            std::span<const char> row, std::int32_t line_symbol, std::int32_t colour_flag,
            const std::array<std::int32_t, 3>& colour) {
  const auto& record = section_class().select(channel);
  auto p = prepare_given(channel, number, version, row, {line_symbol, colour_flag, colour}, 999);
  if (!p) return;
  // Needs both the option and an identifier item in the table. The number comes from the caller's
  // row, not from the stored record.
  if (GETMAP(identifier_bit, options, 1) != 0 && record.id_item) {
    const std::string_view bytes(row.data(), row.size());
    p->figure.identifier = static_cast<std::int32_t>(DABDEC(bytes, *record.id_item).number);
  }
  make_line_symbols_current(p->symbol, p->style.colour_flag, p->style.colour);
  draw_block(p->figure);
}

// Takes effect at the next figure built for the channel; nothing is redrawn here.
void set_section_arrows(std::int32_t channel, bool on) {
  section_class().select(channel).arrows = on;
}

void set_section_history(std::int32_t channel, const HistoryHighlight& highlight) {
  section_class().select(channel).history = highlight;
}

}  // namespace zor::channels
