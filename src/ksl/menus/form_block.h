// The working block of a form, as the form reader, the build and the form manager see it: per
// field its names, limits, texts and numbers; the entries of its choice rows; the form's own
// words; and its menu bar. Fields and choice entries count from 1.
//
//   FormBlock form(menu_registry(MenuKind::form).image());
//   form.at(FieldWord::kind, n) = field_kind::input;
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "ksl/screen/menu_registry.h"

namespace zor::ksl {

namespace field_kind {
inline constexpr int input = 1;
inline constexpr int display = 50;
inline constexpr int text = 100;
inline constexpr int button = 101;
inline constexpr int set_button = 102;
inline constexpr int slider = 103;
inline constexpr int choice_row = 104;
inline constexpr int check_box = 105;
inline constexpr int referenced = -100;
inline constexpr int free_slot = -99;
}  // namespace field_kind

/// The option flags of a field, by their bit numbers.
namespace field_flag {
inline constexpr int required = 1;
inline constexpr int initial = 2;
inline constexpr int query = 3;
inline constexpr int help = 4;
inline constexpr int returns = 5;
inline constexpr int keep = 6;
inline constexpr int cancel = 7;
inline constexpr int star = 8;
inline constexpr int hash = 9;
inline constexpr int no_echo = 10;
inline constexpr int range = 11;
inline constexpr int type_in = 12;
inline constexpr int scroll = 13;
inline constexpr int icon = 14;
inline constexpr int substituted = 15;
inline constexpr int symbol = 16;
inline constexpr int follows = 17;
inline constexpr int step = 18;
inline constexpr int slider_box = 19;
}  // namespace field_flag

/// A field's option word before the field is set up.
inline constexpr std::int32_t flags_unset = -99;

enum class FieldName { name = 0, variable = 1, second_variable = 2, next_name = 3 };
enum class FieldReal { low = 0, high = 1, step = 2 };
/// The handle words first, then the integers.
enum class FieldWord {
  text = 0,
  initial,
  source,
  help,
  returns,
  query,
  error,
  icon,
  list_source,
  row,
  column,
  kind,
  value_type,
  width,
  flags,
  size,
  is_set,
  first_choice,
  choice_count,
  list_date,
  rows,
  is_enabled,
};
enum class ChoiceWord { label = 0, length = 1, value = 2, state = 3 };
enum class FormWord {
  field_count = 0,
  choice_count,
  lines,
  width,
  start_field,
  next_field,
  form_init,
  first_start,
  sets_at_once,
  has_fields,
  current_field,
  keeps,
  repositions,
  menu_headers,
  menu_choices,
  has_menu,
};

class FormBlock {
 public:
  explicit FormBlock(std::span<std::int32_t> words) : words_(words) {}

  [[nodiscard]] std::string name(FieldName which, int field) const;
  void set_name(FieldName which, int field, std::string_view name);
  /// Whether fields `a` and `b` carry the same name of that kind, trailing blanks aside, and it is
  /// not blank. Copies nothing to the heap: the form manager asks it of every pair of fields.
  [[nodiscard]] bool share_name(FieldName which, int a, int b) const;
  [[nodiscard]] std::string message_variable() const;
  void set_message_variable(std::string_view name);

  [[nodiscard]] double real(FieldReal which, int field) const;
  void set_real(FieldReal which, int field, double value);

  [[nodiscard]] std::int32_t& at(FieldWord which, int field);
  [[nodiscard]] std::int32_t& choice(ChoiceWord which, int entry);
  [[nodiscard]] std::int32_t& form(FormWord which);
  /// The words of the menu bar, from its first header label.
  [[nodiscard]] std::span<std::int32_t> menu_bar();

  /// The text of a handle word, blank without one.
  [[nodiscard]] static std::string text(std::int32_t handle);

 private:
  std::span<std::int32_t> words_;
};

}  // namespace zor::ksl
