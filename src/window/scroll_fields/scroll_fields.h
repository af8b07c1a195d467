// Scroll-bar fields: a number between a minimum and a maximum chosen with a horizontal scroll
// bar between a label of the minimum and one of the maximum. An integer field's positions are its
// values; a real field's count steps from its minimum. The form hands its scroll messages to
// `scrollfield_scroll`, which moves the bar and raises the field's command.
//
//   (void)scrollfield_create(7, 12, 0, 0.0f, 10.0f, 0.5f, 0.0f);  // form 7 has the bar 12
//   (void)scrollfield_labels(7, 13, 14, 12, 2, 5, 20);
//   (void)scrollfield_set_value(7, 12, 3.3f);  // position 7: "3.500"
#pragma once

#include <optional>
#include <string>

#include "window/form_controls/form_controls.h"

namespace zor::window {

/// The field of bar `id`, which must exist among the form's controls: 1, or 0 when it does not.
/// A real field holds limits beyond single precision at its largest number, and every field its
/// positions within what a scroll bar counts.
Status16 scrollfield_create(int form_id, int id, int integer, float minimum, float maximum,
                            float step, float value);
/// Makes the labels of the minimum and the maximum ("%d", or "%.3f" up to twelve characters and
/// four significant digits with a power of ten beyond) and places them and the bar on the cells from
/// (row, column), `width` columns in all. 1, or the status of the step that failed.
Status16 scrollfield_labels(int form_id, int minimum_label_id, int maximum_label_id, int field_id,
                            int row, int column, int width);
/// Moves the bar for a scroll code and posts the field's command: 1; 0 for a window that is no
/// field's bar or a code above 7.
int scrollfield_scroll(Window bar, int code, int thumb_position);
/// Sets the value, held within the range; a disabled field keeps its position. 1, or 0 when the
/// form has no such field.
Status16 scrollfield_set_value(int form_id, int id, float value);
/// "%d" of the position of an integer field, "%.3f" of the value of a real one.
[[nodiscard]] std::optional<std::string> scrollfield_get_text(int form_id, int id);
[[nodiscard]] std::optional<float> scrollfield_get_value(int form_id, int id);
/// The bar's position, for the form's reads.
[[nodiscard]] std::optional<int> scrollfield_position(int form_id, int id);
void scrollfield_delete_form(int form_id);
/// 1 when the id is a field's bar or label, or when no field was ever made.
[[nodiscard]] int scrollfield_is_member(int id);
/// 1 when the id is a minimum label, or when no field was ever made.
[[nodiscard]] int scrollfield_is_min_label(int id);

}  // namespace zor::window
