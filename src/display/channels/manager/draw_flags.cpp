/*
 * Holds two process-wide words per drawing class, a draw flag and a suppression flag, and answers
 * the editing module's fixed codes. Setters store any value, and puts_symbols combines the two
 * words by testing them only against 0. Nothing here locks the words, so callers on several
 * threads must order their own access.
 */
#include "display/channels/manager/draw_flags.h"

#include <cstddef>

#include "platform/vkbase/messages.h"

namespace zor::channels {
namespace {

// Relies on `regions` being the last enumerator; a class added after it would index past both
// arrays.
constexpr std::size_t drawing_classes = static_cast<std::size_t>(DrawClass::regions) + 1;

std::array<std::int32_t, drawing_classes>& flags() {
  static std::array<std::int32_t, drawing_classes> words{};
  return words;
}

std::array<std::int32_t, drawing_classes>& suppressions() {
  static std::array<std::int32_t, drawing_classes> words{};
  return words;
}

/// The state value that the editing module gives the features it makes.
constexpr std::int32_t edited_state = 32010;

}  // namespace

std::int32_t draw_flag(DrawClass drawing) { return flags()[static_cast<std::size_t>(drawing)]; }

void set_draw_flag(DrawClass drawing, std::int32_t value) {
  flags()[static_cast<std::size_t>(drawing)] = value;
}

std::int32_t suppression_flag(DrawClass drawing) {
  return suppressions()[static_cast<std::size_t>(drawing)];
}

void set_suppression_flag(DrawClass drawing, std::int32_t value) {
  suppressions()[static_cast<std::size_t>(drawing)] = value;
}

bool puts_symbols(DrawClass drawing) {
  // A draw flag of 1 with a suppression flag of 1 gives false.
  return draw_flag(drawing) != 0 && suppression_flag(drawing) == 0;
}

void FCTGRF(std::int32_t value) {
  for (std::size_t drawing = 0; drawing < drawing_classes; ++drawing) {
    set_draw_flag(static_cast<DrawClass>(drawing), value);
  }
}

std::int32_t VALZED(std::int32_t code) {
  if (code < 0 || code > 4) FATAL("Bad CODE (VALZED)");
  return code == 4 ? edited_state : 0;
}

std::int32_t QDEFBIT(std::int32_t mask, std::int32_t value) {
  if (mask <= 0) return 0;
  return VALZED(5) == value ? 1 : 0;
}

}  // namespace zor::channels
