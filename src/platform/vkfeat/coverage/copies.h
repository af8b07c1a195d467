// Copying parts of one coverage into another that exists, in place of what that has of them.
// A part that `from` lacks is no failure: nothing is copied.
#pragma once

#include <string_view>

#include "support/status.h"

namespace zor {

Status ARCCPY(std::string_view from, std::string_view to);
Status LABCPY(std::string_view from, std::string_view to);
Status PALCPY(std::string_view from, std::string_view to);
Status LNKCPY(std::string_view from, std::string_view to);
Status BOXCPY(std::string_view from, std::string_view to);
Status TOLCPY(std::string_view from, std::string_view to);
/// The projection file.
Status PRJCPY(std::string_view from, std::string_view to);
/// The tics, which take the precision of `to`.
Status TICCPY(std::string_view from, std::string_view to);

/// The annotation of every subclass.
Status ANNCPY(std::string_view from, std::string_view to);
/// The attribute tables of the annotation.
Status TATCPY(std::string_view from, std::string_view to);
/// The features that group others: the sections and routes of every route system.
Status GRPCPY(std::string_view from, std::string_view to);

inline constexpr auto& arccpyC = ARCCPY;
inline constexpr auto& palcpyC = PALCPY;
inline constexpr auto& boxcpyC = BOXCPY;
inline constexpr auto& prjcpyC = PRJCPY;
inline constexpr auto& ticcpyC = TICCPY;

}  // namespace zor
