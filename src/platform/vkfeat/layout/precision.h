// The precision of a coverage. It decides the width of the real items in the coverage's tables and
// of its tics; coordinates are kept as doubles in either case.
#pragma once

#include <optional>
#include <string_view>

namespace zor {

enum class Precision { single = 1, double_ = 2 };

/// The precision of `cover`; nothing when there is no such coverage.
[[nodiscard]] std::optional<Precision> CTYPE(std::string_view cover);

/// The settings that `CVAL` reports.
enum class PrecisionSetting { creation = 2, processing = 3 };

/// What a setting can be: a precision, or the rule that picks one among several inputs.
enum class PrecisionRule { single = 1, double_ = 2, highest = 3, lowest = 4 };

[[nodiscard]] PrecisionRule CVAL(PrecisionSetting setting);

/// The precision that `CCREAT` gives the next coverage: double until it is set.
[[nodiscard]] Precision creation_precision();
void set_creation_precision(Precision precision);

/// New coverages get the precision of `cover`, when that exists.
void CMODEC(std::string_view cover);

inline void c32bitC() { set_creation_precision(Precision::single); }
inline void c64bitC() { set_creation_precision(Precision::double_); }
[[nodiscard]] inline auto ctypeC(std::string_view cover) { return CTYPE(cover); }
[[nodiscard]] inline auto cvalC(PrecisionSetting setting) { return CVAL(setting); }

}  // namespace zor
