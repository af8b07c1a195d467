// Drawing the annotation of a coverage: one subclass, or every subclass for "*". Each annotation
// is read with its text, or with the value of an attribute item in its place, kept to the
// selection and a list of levels, projected, given the caller's symbol or colour when asked, and
// drawn by one of the annotation plotters; while drawing is captured each subclass is a captured
// coverage and each annotation a feature. And the text of one feature drawn at its place or,
// while overflow listing is on, listed by number on the page.
//
//   const auto status = ANNTXT("lots", "NAMES", {});   // every level, the records' own symbols
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "display/kernel/state.h"

namespace zor::drawing::annotation {

struct AnnotationDrawing {
  /// An item of the subclass's attribute table whose value is drawn; blank: the item that
  /// "VK_ANNO_ITEM" names for each record, or the annotation's own text. Either may be an item
  /// of a related table, "RELATE//ITEM"; a record without attributes keeps its own text.
  std::string_view text_item;
  /// The levels drawn; empty: every level.
  std::span<const std::int32_t> levels;
  /// Given: texts that would read upside down against this display angle are turned.
  std::optional<float> display_angle;
  /// Above 0: drawn in place of each record's own symbol.
  std::int32_t symbol = 0;
  /// Given: the symbol drawn in this colour.
  std::optional<ColorRecord> colour;
};

/// Status 0; -2 when the coverage does not exist; -1 when the text item is not in the table or the
/// annotation cannot be opened; a read's negative status, after the message, when a record or
/// its attributes are damaged. The alignment of the text symbols is as it was after.
[[nodiscard]] std::int32_t ANNTXT(std::string_view cover, std::string_view subclass,
                                  const AnnotationDrawing& how);

/// Draws the text of feature `number` at map point (x, y), or, while overflow listing is on, its
/// number there and number and text in the listing, each number listed once while the listed
/// numbers are kept. The current text symbol and position code are as they were after.
void OVFTXT(std::int32_t number, double x, double y, std::string_view text);

}  // namespace zor::drawing::annotation
