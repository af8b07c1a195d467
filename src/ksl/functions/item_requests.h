// What [GETITEM], [LISTITEM], [GETUNIQUE] and [LISTUNIQUE] ask for, read from their arguments; a
// form field whose choices are items or item values is read the same way.
//
//   const auto request = FUNAIT(arguments);   // roads -LINE -NUMERIC 'Which item?'
//   if (request) (void)FUNLIT(request->dataset.name, ...);
#pragma once

#include <string>

#include "ksl/functions/answer_checks.h"
#include "ksl/functions/call.h"
#include "ksl/functions/listers.h"
#include "ksl/windowed_screen/menu_entries.h"
#include "support/result.h"

namespace zor::ksl {

struct ItemRequest {
  Dataset dataset;
  ItemSelection selection = ItemSelection::ordinary;
  int item_type = any_item_type;
  std::string prompt;  ///< Also the output file of [LISTITEM].
  ChoiceFlags flags;
};

/// [GETITEM dataset class[.subclass] {selection} {type} {prompt}], and [LISTITEM] alike.
[[nodiscard]] Result<ItemRequest, FunctionStatus> FUNAIT(const Arguments& arguments);

struct UniqueRequest {
  Dataset dataset;
  std::string item;
  std::string prompt;  ///< Also the output file of [LISTUNIQUE].
  ChoiceFlags flags;
};

/// [GETUNIQUE dataset class[.subclass] item {prompt}], and [LISTUNIQUE] alike.
[[nodiscard]] Result<UniqueRequest, FunctionStatus> FUNAUN(const Arguments& arguments);

}  // namespace zor::ksl
