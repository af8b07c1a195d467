// Comparing the projections of datasets. An operation on several datasets remembers the first one
// whose projection is known, checks the others against it, and may hand its projection on:
//
//   PRJIN1();
//   for (const auto& input : inputs) if (PRJCM1(input, kind) != Status::ok) ...
//   PRJCP1(output, kind);
#pragma once

#include <string_view>

#include "project/files/projection_file.h"

namespace zor::project {

/// Compares two projections as strictly as the comparison level asks, and reports a mismatch. Flip,
/// quadrant, spheroid code, format, densify and generalize values do not count.
[[nodiscard]] Status PRJCMP(std::string_view first, DatasetKind first_kind, std::string_view second,
                            DatasetKind second_kind);

/// Compares a dataset with the first one, which it becomes if no known projection has been met.
[[nodiscard]] Status PRJCM1(std::string_view name, DatasetKind kind);

/// Gives a dataset the first one's projection file; fails when there is no first dataset.
[[nodiscard]] Status PRJCP1(std::string_view name, DatasetKind kind);

/// Forgets the first dataset.
void PRJIN1();

/// Whether the dataset has a projection file.
[[nodiscard]] bool PRJEXI(std::string_view name, DatasetKind kind);

enum class Defined { yes = 0, unreadable = -1, unknown = -2 };

/// Whether the dataset has a projection, found without disturbing the loaded sides.
[[nodiscard]] Defined PRJCHECK(std::string_view name, DatasetKind kind);

[[nodiscard]] inline Status prjcmpC(std::string_view first, DatasetKind first_kind,
                                    std::string_view second, DatasetKind second_kind) {
  return PRJCMP(first, first_kind, second, second_kind);
}
[[nodiscard]] inline Status prjcm1C(std::string_view name, DatasetKind kind) {
  return PRJCM1(name, kind);
}
[[nodiscard]] inline Status prjcp1C(std::string_view name, DatasetKind kind) {
  return PRJCP1(name, kind);
}
inline void prjin1C() { PRJIN1(); }
[[nodiscard]] inline bool prjexiC(std::string_view name, DatasetKind kind) {
  return PRJEXI(name, kind);
}
[[nodiscard]] inline Defined prjcheckC(std::string_view name, DatasetKind kind) {
  return PRJCHECK(name, kind);
}

}  // namespace zor::project
