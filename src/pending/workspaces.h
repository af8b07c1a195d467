// Converting a workspace between its file-naming forms and making the template tables of a
// coverage, which are absent: each says so and fails.
#pragma once

#include <string_view>

#include "support/status.h"

namespace zor {

/// The ways of converting a workspace's file names.
enum class NamingConversion { to_old_names = 1, to_new_names = 2 };

/// Converts the workspace at `workspace` to the other naming form; 0 when done.
[[nodiscard]] int WRKCNV(NamingConversion code, std::string_view workspace);

enum class TemplateKind { tic_and_boundary = 4 };

/// Makes template tables of the kind for the coverage `to` from `from`.
[[nodiscard]] Status BLDEXS(TemplateKind kind, std::string_view from, std::string_view to);

}  // namespace zor
