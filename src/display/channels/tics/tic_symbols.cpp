/*
 * Draws, erases and redraws single tics on the current map, and keeps the source of their symbols
 * and label texts. A drawing call stops at once while the class's draw flag is 0. Otherwise it
 * notes the current text and marker symbols, has `prepared` read the tic and make its symbol
 * current, issues the calls through `draw_tic` and puts the noted symbols back. The settings and
 * the cached symbol live in the channel's record, which `TCTSSL` and `TCTPSL` fill and `TCTGSL`
 * reads for `prepared`.
 */
#include "display/channels/tics/tic_symbols.h"

#include <optional>
#include <string>

#include "display/channels/manager/draw_flags.h"
#include "display/channels/manager/drawing_calls.h"
#include "display/channels/tics/tic_channels.h"
#include "display/channels/tics/tic_record.h"
#include "platform/vkbase/bit_fields.h"
#include "platform/vkbase/messages.h"
#include "support/text.h"

namespace zor::channels {
namespace {

constexpr std::int32_t highest_symbol = 1010;
// Ends just below `tic_text_slot`, so a symbol stored by `TCTPSY` can't have the number of the
// slot that `prepared` hands over for the text.
constexpr std::int32_t highest_set_symbol = 1001;
constexpr std::int32_t tic_text_slot = 1002;
constexpr std::int32_t text_symbol_item = 5;
constexpr std::int32_t marker_symbol_item = 6;
constexpr std::int32_t id_bit = 2;
/// The marker character of a tic.
constexpr std::int32_t tic_character = 9;
/// The editing module's label option for tics, which in this system labels nothing.
constexpr std::int32_t editing_label_option = 0;

/// A tic's id as its label shows it.
[[nodiscard]] std::string id_text(std::int32_t id) { return " " + std::to_string(id) + " "; }

/// What one tic is drawn as.
struct TicFigure {
  Point at{};
  // An empty label or text is not drawn; the marker is drawn in either case.
  std::string id_label;
  std::string text;
};

void draw_tic(const TicFigure& f) {
  const auto& calls = drawing_calls();
  draw_if_set(calls.marker, f.at.x, f.at.y, tic_character);
  if (!f.id_label.empty()) {
    draw_if_set(calls.move, f.at.x, f.at.y);
    draw_if_set(calls.text, std::string_view(f.id_label));
  }
  if (!f.text.empty()) {
    draw_if_set(calls.move, f.at.x, f.at.y);
    // The blank keeps the text off the marker; the id label brings its own blanks from `id_text`.
    draw_if_set(calls.text, std::string_view(" "));
    draw_if_set(calls.text, std::string_view(f.text));
  }
}

/// The tic as it is to be drawn, when it is: its label symbol decided and made current.
[[nodiscard]] std::optional<TicFigure> prepared(std::int32_t channel, std::int32_t number,
                                                std::int32_t labels, std::int32_t symbol,
                                                std::int32_t colour_flag,
                                                const std::array<std::int32_t, 3>& colour) {
  if (number < 1) return std::nullopt;
  auto& record = tic_class().select(channel);
  // At least one character long, so that the buffer isn't empty when the record length is 0.
  std::string row(static_cast<std::size_t>(std::max(record.record_length, 1)), ' ');
  const TicRead read = TCTAGE(channel, number, row);
  // Only a negative status stops here. A deleted tic reads with status 1 and goes on, so it can
  // still be erased from the map after its deletion.
  if (read.status < 0) return std::nullopt;
  std::int32_t chosen = no_symbol;
  std::string text;
  if (record.symbols.symbol_wanted() || record.symbols.text_wanted()) {
    const FeatureSymbol shown = TCTGSL(channel, number);
    chosen = shown.symbol;
    text = std::string(trim_right(shown.text));
  }
  // The symbol from the settings counts when it lies in 0 .. 1010, otherwise the tic's own does,
  // and a positive `symbol` from the caller beats both. With 1011 from the settings and 3 as the
  // tic's own, the tic is drawn in 3, or in 7 when the caller passes 7. A final 0 means the tic is
  // not drawn.
  if (chosen < 0 || chosen > highest_symbol) chosen = read.symbol;
  if (symbol >= 1) chosen = symbol;
  if (chosen == 0) return std::nullopt;
  TicFigure f{{read.position.x, read.position.y}, {}, std::move(text)};
  if (GETMAP(id_bit, labels, 1) != 0) f.id_label = id_text(read.position.id);
  // Comes after the last early return: the callers don't restore the symbols when they get no
  // figure, so a tic that isn't drawn must leave them unchanged.
  make_marker_symbols_current(chosen, colour_flag, colour, tic_text_slot);
  return f;
}

}  // namespace

std::int32_t TCTSSL(std::int32_t channel, std::string_view symbol, std::string_view text) {
  auto& record = tic_class().select(channel);
  const TableHandle table = record.table.open() ? *record.table.table : TableHandle{};
  // Only an item name needs the table, so constants and literals can be set on a channel whose tic
  // table isn't open.
  if (!table && (names_item(trim(symbol), false) || names_item(trim(text), true))) {
    NONFTL("No tic attributes");
    return -1;
  }
  const std::int32_t status = select_symbols(record.symbols, table, symbol, text);
  // Keeps -2 apart and folds every other failure into -1.
  return status == -2 ? -2 : (status == 0 ? 0 : -1);
}

FeatureSymbol TCTGSL(std::int32_t channel, std::int32_t number) {
  auto& record = tic_class().select(channel);
  return get_symbols(record.symbols, number, no_symbol, record.record_length,
                     [&](std::span<char> row) {
                       // The status 1 of a deleted tic becomes 0 here, so that its symbol and text
                       // can still be had for erasing it.
                       const TicRead read = TCTAGE(channel, number, row);
                       return read.status < 0 ? read.status : 0;
                     });
}

void TCTPSL(std::int32_t channel, std::int32_t number, std::string_view row) {
  if (!puts_symbols(DrawClass::tics)) return;
  put_symbols(tic_class().select(channel).symbols, number, row);
}

void TCTPSY(std::int32_t channel, std::int32_t number, std::int32_t symbol) {
  if (number < 1 || symbol < 0 || symbol > highest_set_symbol) return;
  auto& record = tic_class().select(channel);
  // The erasing must come before the change, while the tic still has the symbol it was drawn in;
  // afterwards it would be erased in the new one.
  redraw_tic(channel, FeatureDrawing::remove, number);
  TicStateRecord* state = record.state_of(number);
  if (state != nullptr) state->symbol = symbol == 0 ? 1 : symbol;
  redraw_tic(channel, FeatureDrawing::draw, number);
}

void TCTDRW(std::int32_t channel, FeatureDrawing mode, std::int32_t number, std::int32_t symbol,
            std::int32_t colour_flag, const std::array<std::int32_t, 3>& colour) {
  if (draw_flag(DrawClass::tics) == 0) return;
  const auto& calls = drawing_calls();
  // Read before `prepared` changes the current symbols; read later, the tic's own symbol would be
  // put back at the end instead of the user's.
  const std::int32_t text_symbol = whole_item(calls.text_item, text_symbol_item);
  const std::int32_t marker_symbol = whole_item(calls.marker_item, marker_symbol_item);
  const auto f = prepared(channel, number, editing_label_option, symbol, colour_flag, colour);
  if (!f) return;
  // Testing for "not draw" and then "not remove" lets any other mode do both, the erasing first.
  if (mode != FeatureDrawing::draw) taken_off([&] { draw_tic(*f); });
  if (mode != FeatureDrawing::remove) draw_tic(*f);
  draw_if_set(calls.marker_symbol, marker_symbol);
  draw_if_set(calls.text_symbol, text_symbol);
}

void TCTDR2(std::int32_t channel, std::int32_t labels, std::int32_t number, std::int32_t symbol,
            std::int32_t colour_flag, const std::array<std::int32_t, 3>& colour) {
  if (draw_flag(DrawClass::tics) == 0) return;
  const auto& calls = drawing_calls();
  const std::int32_t text_symbol = whole_item(calls.text_item, text_symbol_item);
  const std::int32_t marker_symbol = whole_item(calls.marker_item, marker_symbol_item);
  // Differs from `TCTDRW` in taking the label option from the caller and in never erasing.
  const auto f = prepared(channel, number, labels, symbol, colour_flag, colour);
  if (!f) return;
  draw_tic(*f);
  draw_if_set(calls.marker_symbol, marker_symbol);
  draw_if_set(calls.text_symbol, text_symbol);
}

void redraw_tic(std::int32_t channel, FeatureDrawing mode, std::int32_t number) {
  if (draw_flag(DrawClass::tics) == 0) return;
  // The highlight hook of the editing module gives no colour in this system.
  TCTDRW(channel, mode, number, 0, 0, {});
}

}  // namespace zor::channels
