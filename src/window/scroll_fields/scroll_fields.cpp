/*
 * Keeps one record for each numeric field operated by a scroll bar, in a single list shared by all
 * forms. The whole-number bar position is the state that counts: values are turned into positions
 * on the way in and back into values or text on the way out. Creation, scrolling and setting a
 * value all end in show, which holds the position within its limits and moves the bar. A field has
 * to be created, on a bar that already exists, before it can be labelled, scrolled, set or read.
 * Scroll messages find their field by the bar's window, the other calls by form and id.
 */
#include "window/scroll_fields/scroll_fields.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "window/controls/scroll_bars.h"
#include "window/form_layout/form_layout.h"

namespace zor::window {

namespace {

// An integer field keeps its limits and step in the position members. A real one keeps them in the
// float members and uses positions from 0 upward with a position step of 1. The label ids stay 0
// until scrollfield_labels has placed everything.
struct ScrollFieldRec {
  int id = 0;
  int form_id = 0;
  Window bar;
  bool integer = true;
  float start = 0, minimum = 0, maximum = 0, step = 0;  ///< real fields only
  int position = 0;
  int minimum_position = 0;
  int maximum_position = 0;
  int position_step = 1;
  int minimum_label = 0;
  int maximum_label = 0;
};

// The flag is set by the first creation and is not reset when a form's fields are deleted; the
// membership tests depend on that.
struct ScrollFields {
  std::vector<ScrollFieldRec> fields;
  bool ever_made = false;
};

ScrollFields& registry() {
  static ScrollFields the_fields;
  return the_fields;
}

// The pointer leads into the vector, so it must not be kept across a creation or a deletion. Of
// two records with the same form and id, the earlier one is found.
ScrollFieldRec* find(int form_id, int id) {
  auto& fields = registry().fields;
  const auto at = std::find_if(fields.begin(), fields.end(), [&](const ScrollFieldRec& field) {
    return field.form_id == form_id && field.id == id;
  });
  return at == fields.end() ? nullptr : &*at;
}

/// Halves away from zero, as real-valued fields round everywhere; a position is held to what a
/// scroll bar counts (a value beyond that stands at its end, one that is no number at 0).
int rounded(double value) {
  // Comparisons with a NaN are false, so clamp would pass it on to lround, which has no defined
  // result for it.
  if (std::isnan(value)) return 0;
  constexpr double most = std::numeric_limits<int>::max();
  return static_cast<int>(std::lround(std::clamp(value, -most, most)));
}

/// A limit as the field holds it: a single-precision number, one beyond that range at its end.
float held(float limit) {
  if (std::isnan(limit)) return 0;
  constexpr float most = std::numeric_limits<float>::max();
  return std::clamp(limit, -most, most);
}

/// The label of a real limit: three decimals, or where they would make it longer than a label
/// of a dozen characters, the number in four significant digits and its power of ten.
std::string limit_label(float limit) {
  // 12345678 gives "12345678.000", exactly twelve characters, and is kept; 123456789 would need
  // thirteen and becomes "1.235e+08".
  constexpr std::size_t longest = 12;
  std::string label = fmt::format("{:.3f}", limit);
  if (label.size() > longest) label = fmt::format("{:.4g}", limit);
  return label;
}

// A real value goes to the nearest step counted from the minimum. With minimum 10 and step 0.25,
// 11.1 is 4.4 steps up, so position 4, which value_of reads back as 11. The zero step is caught
// before the division. The result may lie outside the limits; show brings it back.
int position_of(const ScrollFieldRec& field, float value) {
  if (field.integer) return rounded(value);
  if (field.step == 0) return rounded(value);
  return rounded((value - field.minimum) / field.step);
}

float value_of(const ScrollFieldRec& field, int position) {
  return field.minimum + static_cast<float>(position) * field.step;
}

// Call this after changing a position, so that the record and the bar agree. The clamp requires
// the minimum position to be no greater than the maximum.
void show(ScrollFieldRec& field) {
  field.position = std::clamp(field.position, field.minimum_position, field.maximum_position);
  (void)scroll_control_position(field.bar, field.position);
}

std::string text_of(const ScrollFieldRec& field, int position) {
  if (field.integer) return fmt::format("{}", position);
  return fmt::format("{:.3f}", value_of(field, position));
}

}  // namespace

// Exactly 1 in `integer` makes an integer field; other numbers make a real one.
Status16 scrollfield_create(int form_id, int id, int integer, float minimum, float maximum,
                            float step, float value) {
  const Window bar = control_window(form_id, id);
  if (!bar) return 0;
  ScrollFieldRec field{.id = id, .form_id = form_id, .bar = bar};
  field.integer = integer == 1;
  if (field.integer) {
    field.minimum_position = rounded(minimum);
    field.maximum_position = rounded(maximum);
    field.position_step = rounded(step);
    field.position = rounded(value);
  } else {
    field.start = value;
    field.minimum = held(minimum);
    field.maximum = held(maximum);
    field.step = held(step);
    field.minimum_position = 0;
    // Taken in double because the difference of two large single-precision limits can exceed that
    // type's range. Limits 0 and 10 with step 0.5 give positions 0 to 20; with a step of 0 the
    // rounded span itself is the last position.
    const double span = static_cast<double>(field.maximum) - field.minimum;
    field.maximum_position = field.step == 0 ? rounded(span) : rounded(span / field.step);
    field.position_step = 1;
    // position_of reads the kind, minimum and step from the record, so those have to be filled in
    // first.
    field.position = position_of(field, value);
  }
  registry().ever_made = true;
  registry().fields.push_back(field);
  // Work goes on with the stored copy, because show may correct its position.
  ScrollFieldRec& kept = registry().fields.back();
  (void)xl_SetScrollRange(bar, kept.minimum_position, kept.maximum_position);
  show(kept);
  return 1;
}

Status16 scrollfield_labels(int form_id, int minimum_label_id, int maximum_label_id, int field_id,
                            int row, int column, int width) {
  ScrollFieldRec* field = find(form_id, field_id);
  ControlList* list = control_list_of(form_id);
  if (!field || !list) return 0;
  ControlList& controls = *list;
  const std::string low =
      field->integer ? fmt::format("{}", field->minimum_position) : limit_label(field->minimum);
  const std::string high =
      field->integer ? fmt::format("{}", field->maximum_position) : limit_label(field->maximum);
  const int a = static_cast<int>(low.size()), b = static_cast<int>(high.size());
  // The bar gets the columns the labels leave, and at least one. With width 20 from column 5,
  // "0.000" takes 5 and "10.000" takes 6, so the bar has 9: it starts at column 10 and the maximum
  // label at 19.
  const int bar_width = std::max(1, width - a - b);
  const int W = controls.units().bx, H = controls.units().by;
  // Creates, places and registers one label, stopping at the first step that does not return 1 and
  // passing that status on.
  const auto label = [&](int id, const std::string& text, int at, int columns, FitKind kind) {
    Status16 status = control_create(controls, FormControlKind::text, id, text, Style::none, {});
    if (status == 1)
      status = fit_place_label(row, at, columns, text, control_window(controls, id), W, H);
    if (status == 1) status = fit_register(control_window(controls, id), kind, id, field_id);
    return status;
  };
  if (const Status16 status = label(minimum_label_id, low, column, a, FitKind::scale_minimum);
      status != 1)
    return status;
  if (const Status16 status = fit_place_scale_bar(row, column + a, bar_width, field->bar, W, H);
      status != 1)
    return status;
  (void)fit_register(field->bar, FitKind::scale_bar, field_id, field_id);
  if (const Status16 status =
          label(maximum_label_id, high, column + a + bar_width, b, FitKind::scale_maximum);
      status != 1)
    return status;
  // Looked up afresh, since a pointer into the vector goes stale once records are added or
  // removed. The label ids are recorded only now, after both labels and the bar have been placed.
  field = find(form_id, field_id);
  field->minimum_label = minimum_label_id;
  field->maximum_label = maximum_label_id;
  return 1;
}

// The command is posted even when the position did not change, for example at the end of the
// range.
int scrollfield_scroll(Window bar, int code, int thumb_position) {
  auto& fields = registry().fields;
  const auto at = std::find_if(fields.begin(), fields.end(),
                               [bar](const ScrollFieldRec& field) { return field.bar == bar; });
  if (at == fields.end() || code > 7 || code < 0) return 0;
  ScrollFieldRec& field = *at;
  switch (code) {
    case 0:
    case 2:
      // The step is cut short at the limit. In an integer field from 0 to 10 with step 3, going up
      // from 9 gives 10, and going down from there gives 7.
      field.position = std::max(field.position - field.position_step, field.minimum_position);
      break;
    case 1:
    case 3:
      field.position = std::min(field.position + field.position_step, field.maximum_position);
      break;
    case 4:
    // Taken as it comes; show holds it within the limits.
    case 5: field.position = thumb_position; break;
    case 6: field.position = field.maximum_position; break;
    case 7: field.position = field.minimum_position; break;
  }
  show(field);
  if (const ControlList* list = control_list_of(field.form_id))
    widget_command_post(list->form_window(), field.id);
  return 1;
}

Status16 scrollfield_set_value(int form_id, int id, float value) {
  ScrollFieldRec* field = find(form_id, id);
  if (!field) return 0;
  // Leaving a disabled field alone still counts as success. Unlike scrolling, setting a value
  // posts no command.
  if (control_enabled(form_id, id) == 0) return 1;
  field->position = position_of(*field, value);
  show(*field);
  return 1;
}

std::optional<std::string> scrollfield_get_text(int form_id, int id) {
  const ScrollFieldRec* field = find(form_id, id);
  if (!field) return std::nullopt;
  return text_of(*field, field->position);
}

// A real field returns the value of its step, not the number last set. An integer position becomes
// a float, which is exact up to 16777216 in size.
std::optional<float> scrollfield_get_value(int form_id, int id) {
  const ScrollFieldRec* field = find(form_id, id);
  if (!field) return std::nullopt;
  return field->integer ? static_cast<float>(field->position) : value_of(*field, field->position);
}

std::optional<int> scrollfield_position(int form_id, int id) {
  const ScrollFieldRec* field = find(form_id, id);
  if (!field) return std::nullopt;
  return field->position;
}

void scrollfield_delete_form(int form_id) {
  // Drops the records only; no window is touched here. Pointers obtained from find are stale
  // afterwards.
  std::erase_if(registry().fields,
                [form_id](const ScrollFieldRec& field) { return field.form_id == form_id; });
}

// Takes no form id, so the bars and labels of all forms are searched together.
int scrollfield_is_member(int id) {
  if (!registry().ever_made) return 1;
  return std::any_of(registry().fields.begin(), registry().fields.end(),
                     [id](const ScrollFieldRec& field) {
                       return field.id == id || field.minimum_label == id ||
                              field.maximum_label == id;
                     })
             ? 1
             : 0;
}

int scrollfield_is_min_label(int id) {
  if (!registry().ever_made) return 1;
  return std::any_of(registry().fields.begin(), registry().fields.end(),
                     [id](const ScrollFieldRec& field) { return field.minimum_label == id; })
             ? 1
             : 0;
}

}  // namespace zor::window
