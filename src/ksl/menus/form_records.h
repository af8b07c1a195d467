// The form registry's own rules on top of the generic ones: a form copied or ended runs its
// initial action again at its next start, and an ended form forgets which fields were set.
//
//   const int copy = FMCOPY(file, owner, id);   ...   FMUSED(InUse::clear, copy);
#pragma once

#include <string_view>

#include "ksl/screen/menu_registry.h"

namespace zor::ksl {

/// Copies the stored form `id` into a new record with texts of its own; the copy's id.
[[nodiscard]] int FMCOPY(std::string_view file, std::string_view owner, int id);

/// Marks, clears or asks whether the form `id` is in use, as `MNUSED`. Clearing also marks the
/// form for its initial action, clears the fields' set marks, and saves the form.
int FMUSED(InUse code, int id);

}  // namespace zor::ksl
