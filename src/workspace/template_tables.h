// The template tables of a coverage: tables defined with the standard items that the feature
// library gives their class, which datasets marked external carry so that a copy of their
// workspace finds its tables.
//
//   if (BLDEXS(TemplateKind::tic_and_boundary, cover, cover) != Status::ok)
//     NONFTL("Cannot generate TIC and BND DABL templates.");
#pragma once

#include <string_view>

#include "support/status.h"

namespace zor {

enum class TemplateKind { tic_and_boundary = 4 };

/// Makes the template tables of `kind` for the coverage `to` from the coverage `from`. Kind 4
/// defines the TIC and BND tables of a coverage as its own, from = to: IDTIC XTIC YTIC and
/// XMIN YMIN XMAX YMAX in the coverage's precision, over its tic and boundary files, so they show
/// what those files hold and no row more. A table of either name is replaced; on failure neither
/// is left made. A source other than the target fails, as nothing is copied between coverages.
[[nodiscard]] Status BLDEXS(TemplateKind kind, std::string_view from, std::string_view to);

}  // namespace zor
