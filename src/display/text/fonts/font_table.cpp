#include "display/text/fonts/font_table.h"

#include <array>
#include <utility>

#include <fmt/format.h>

#include "display/kernel/entry.h"
#include "display/text/fonts/outline_bridge.h"
#include "display/text/fonts/stroke_store.h"
#include "platform/vkbase/messages.h"

namespace zor::drawing::text {
namespace {

enum class SlotState : std::int8_t { failed = -1, untried = 0, loaded = 1 };

constexpr std::int32_t one_font_records = 600;
constexpr std::int32_t combined_records = 6000;
constexpr std::string_view combined_file = "VGKFNT";
constexpr int slot_in_use = 1641;
// The unit layer's refusal of a file that cannot be opened (routine 205, error 22).
constexpr int file_not_opened = 20522;

/// A stroke-font slot: its state, whether it was read from the combined file, and whether damage
/// in its file has been reported.
struct Slot {
  SlotState state = SlotState::untried;
  bool combined = false;
  bool damage_reported = false;
};

std::array<Slot, stroke_slots + 1>& slots() {
  static std::array<Slot, stroke_slots + 1> table{};
  return table;
}

/// Reads font `font` of `file` into its slot; the error word it left.
std::int32_t read_into_slot(std::string_view file, std::int32_t records, std::int32_t number,
                            std::int32_t font) {
  static_cast<void>(IERRNM(1));
  RDFONT(file, records, number, font, 1);
  return IERRNM(1);
}

void load_stroke_font(std::int32_t& font, FontReport report) {
  Slot& slot = slots()[static_cast<std::size_t>(font)];
  SlotState& state = slot.state;
  if (state == SlotState::loaded) return;
  if (state == SlotState::failed) {
    font = 0;
    return;
  }
  const std::string own = stroke_font_file(font);
  std::string_view tried = own;
  std::int32_t error = read_into_slot(own, one_font_records, 0, font);
  // Only a font without a file of its own comes from the combined file: one whose own file is
  // damaged is not silently replaced by another.
  if (error == file_not_opened) {
    tried = combined_file;
    error = read_into_slot(combined_file, combined_records, font, font);
  }
  state = SlotState::loaded;
  slot.combined = tried == combined_file;
  if (error == 0 || error == slot_in_use) return;
  if (report == FontReport::on) {
    NONFTL("Cannot read font %1% from %2%.  Using font 0 instead.", font, tried);
  }
  state = SlotState::failed;
  font = 0;
}

}  // namespace

std::string stroke_font_file(std::int32_t font) {
  return fmt::format("FNT{:03}", (1000 + static_cast<std::int64_t>(font)) % 1000);
}

void FNTGET(std::int32_t& font, FontReport report) {
  if (font == 0) return;
  if ((font < 1 || font > stroke_slots + 1) && outline_font(font)) return;
  if (font >= 1 && font <= stroke_slots) return load_stroke_font(font, report);
  if (indexed_font(font)) return;
  if (report == FontReport::on) {
    MESRTN("FNTGET");
    NONFTL("Illegal font number %1%", font);
  }
  font = 0;
}

bool FNTVLD(std::int32_t font) {
  if (font == 0) return true;
  return outline_font(font) || (font >= 1 && font <= stroke_slots);
}

void report_damaged_character(std::int32_t font, std::int32_t code) {
  if (font < 1 || font > stroke_slots) return;
  Slot& slot = slots()[static_cast<std::size_t>(font)];
  if (slot.state != SlotState::loaded || std::exchange(slot.damage_reported, true)) return;
  const std::string file = slot.combined ? std::string(combined_file) : stroke_font_file(font);
  NONFTL("Cannot read character %1% of font %2% from %3%.  Drawing a box instead.", code, font,
         file);
}

void FNTRST() { slots().fill(Slot{}); }

}  // namespace zor::drawing::text
