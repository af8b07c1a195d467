/*
 * Tells a coverage's precision from which tic file it has, and keeps the process-wide precision
 * for new coverages.
 */
#include "platform/vkfeat/layout/precision.h"

#include "platform/vkfeat/layout/coverage_files.h"

namespace zor {
namespace {

Precision next_precision = Precision::double_;

}  // namespace

std::optional<Precision> CTYPE(std::string_view cover) {
  // The double file is asked for first, so a coverage with both counts as double.
  if (has_coverage_file(cover, CoverageFile::double_tics)) return Precision::double_;
  if (has_coverage_file(cover, CoverageFile::single_tics)) return Precision::single;
  return std::nullopt;
}

PrecisionRule CVAL(PrecisionSetting setting) {
  if (setting == PrecisionSetting::processing) return PrecisionRule::highest;
  return next_precision == Precision::single ? PrecisionRule::single : PrecisionRule::double_;
}

Precision creation_precision() { return next_precision; }

void set_creation_precision(Precision precision) { next_precision = precision; }

// A coverage without a tic file leaves the setting as it was.
void CMODEC(std::string_view cover) { next_precision = CTYPE(cover).value_or(next_precision); }

}  // namespace zor
