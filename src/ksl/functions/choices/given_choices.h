// The entries of [GETCHOICE], and of a form field written like it:
//
//   entry...                                                        {options}
//   -PAIRS entry value ... -VAR name                                {options}
//   -FILE name {-DISPLAY column {-VALUE column -VAR name}}          {options}
//   -DABL table -DISPLAY item {-VALUE item -VAR name}               {options}
//
// The options are -PROMPT text, -NONE, -OTHER, and -SORT or -NOSORT.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "ksl/functions/call.h"
#include "ksl/functions/choices/value_lists.h"
#include "ksl/windowed_screen/menu_entries.h"
#include "platform/vkfeat/tables/item.h"

namespace zor::ksl {

struct GivenChoices {
  ChoiceFlags flags;  ///< Never asks for sorting, which has been done.
  std::string prompt;
};

/// Replaces the choice list, and the value list of `field`. A failure is reported and changes
/// neither.
[[nodiscard]] std::optional<GivenChoices> GETCHOICE_LIST(const Arguments& words,
                                                         ChoiceField field = {});

/// Whether failures are reported; they are until this says otherwise.
void GCHMSG(bool on);
inline void SYMOPT(bool on) { GCHMSG(on); }

/// The value of an item as a list shows it; nothing when the record holds no such value.
[[nodiscard]] std::optional<std::string> sprint_dabl(std::string_view record,
                                                     const ItemDescriptor& item);

}  // namespace zor::ksl
