// A choice can show one text and deliver another. The texts delivered are kept here, for
// [GETCHOICE] and for each field of a form, with the variable that receives the one that is
// current.
#pragma once

#include <compare>
#include <string>
#include <vector>

namespace zor::ksl {

/// As it is made, it stands for [GETCHOICE] itself.
struct ChoiceField {
  int form = -1;
  int field = -1;

  friend auto operator<=>(const ChoiceField&, const ChoiceField&) = default;
};

/// Replaces the values of `field`. The first becomes the current one.
void set_value_list(ChoiceField field, std::vector<std::string> values, std::string variable);

/// Keeps only the current index, and that only if it lies below `entry_count`.
void drop_value_list(ChoiceField field, int entry_count);

[[nodiscard]] bool HASVALLST(ChoiceField field);

/// The current entry, from 1; 0 for none.
[[nodiscard]] int GETVALIDX(ChoiceField field);
/// Unlike the above, this counts from 0; -1 is none.
void SETVALIDX(int index, ChoiceField field);

/// The current value, and the variable; empty when there is none.
[[nodiscard]] std::string GETVALTXT(ChoiceField field);
[[nodiscard]] std::string GETVALVAR(ChoiceField field);

/// Forgets the values and the variable, but not the current index.
void FREVALLST(ChoiceField field);

}  // namespace zor::ksl
