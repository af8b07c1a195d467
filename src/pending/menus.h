// The menus and forms of the macro language that are absent.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "support/status.h"

namespace zor::ksl {

/// Switch every control of that name in a pulldown menu, and in a form. Fail when there is none.
Status PDENABLE(int id, std::string_view control, bool enable);
Status FMENABLE(int id, std::string_view control, bool enable);

/// The choice source of form field `field` with its %variable% references substituted: status 0
/// and the text, or the number of the field whose variable must be filled first, or at most 0.
struct SubstitutedSource {
  int status = -1;
  std::string text;
};
[[nodiscard]] SubstitutedSource FLDSUB(int field, std::string_view source);

}  // namespace zor::ksl
