/*
 * Copies single parts of a coverage, for most of them by copying the file that holds the part.
 * `copy_file` serves the parts with one file and, called once per subclass, the annotation;
 * `copy_tables` serves the parts kept as attribute tables. Tics are read and written again record
 * by record, because the two coverages may differ in precision.
 */
#include "platform/vkfeat/coverage/copies.h"

#include <algorithm>

#include "platform/vkbase/files.h"
#include "platform/vkbase/names.h"
#include "platform/vkfeat/coverage/coverage.h"
#include "platform/vkfeat/features/feature_files.h"
#include "platform/vkfeat/layout/coverage_files.h"
#include "platform/vkfeat/tables/attribute_tables.h"

namespace zor {
namespace {

Status copy_if_present(const std::string& source, const std::string& target) {
  if (!mexistC(source)) return Status::ok;
  // The copy works on the files by path, so open record stores are flushed first; if that fails,
  // nothing is copied.
  return RecordStore::flush_all() == Status::ok ? ACOPY(source, target) : Status::failed;
}

Status copy_file(std::string_view from, std::string_view to, CoverageFile kind,
                 std::string_view subclass = {}) {
  // Checked before the file is looked for, so a missing coverage is a failure while a missing part
  // is not.
  if (!CEXIST(from) || !CEXIST(to)) return Status::failed;
  return copy_if_present(coverage_file(from, kind, subclass), coverage_file(to, kind, subclass));
}

Status copy_tables(std::string_view from, std::string_view to, FeatureClass feature_class) {
  const auto entries = COPEN(from, feature_class);
  // Entries without a table pass as done. The first failing copy ends the run, and tables copied
  // before it stay in `to`.
  return status_of(entries && std::ranges::all_of(*entries, [&](const CoverageEntry& entry) {
                     return entry.state != ClassState::with_table ||
                            copy_attribute_table(from, to, feature_class, entry.subclass) ==
                                Status::ok;
                   }));
}

}  // namespace

Status ARCCPY(std::string_view from, std::string_view to) {
  return copy_file(from, to, CoverageFile::arcs);
}
Status LABCPY(std::string_view from, std::string_view to) {
  return copy_file(from, to, CoverageFile::labels);
}
Status PALCPY(std::string_view from, std::string_view to) {
  return copy_file(from, to, CoverageFile::polygons);
}
Status LNKCPY(std::string_view from, std::string_view to) {
  return copy_file(from, to, CoverageFile::links);
}
Status BOXCPY(std::string_view from, std::string_view to) {
  return copy_file(from, to, CoverageFile::boundary);
}
Status TOLCPY(std::string_view from, std::string_view to) {
  return copy_file(from, to, CoverageFile::tolerances);
}

Status PRJCPY(std::string_view from, std::string_view to) {
  if (!CEXIST(from) || !CEXIST(to)) return Status::failed;
  return copy_if_present(PRJPTH(from, PathKind::coverage), PRJPTH(to, PathKind::coverage));
}

Status TICCPY(std::string_view from, std::string_view to) {
  const auto precision = CTYPE(to);
  // The tics are gathered in memory before the target file is created, so a failed read leaves the
  // tics of `to` as they were.
  std::vector<Tic> tics;
  const auto keep = [&](const Tic& tic) { tics.push_back(tic); };
  if (!precision || visit_records(*TICOPN(from), keep) != Status::ok) return Status::failed;

  auto copy = FeatureFile<Tic>::create(coverage_file(to, tic_file(*precision)), *precision);
  const auto written = [&](const Tic& tic) { return TICWT(*copy, tic).has_value(); };
  // `copy` is tested first because `written` uses the open file. The result of `close` is the
  // result of the whole copy, so a failure to finish the file is reported too.
  return copy && std::ranges::all_of(tics, written) ? copy.close() : Status::failed;
}

Status ANNCPY(std::string_view from, std::string_view to) {
  const auto entries = COPEN(from, FeatureClass::annotation);
  return status_of(entries && std::ranges::all_of(*entries, [&](const CoverageEntry& entry) {
                     return copy_file(from, to, CoverageFile::annotation, entry.subclass) ==
                            Status::ok;
                   }));
}

Status TATCPY(std::string_view from, std::string_view to) {
  return copy_tables(from, to, FeatureClass::annotation);
}

Status GRPCPY(std::string_view from, std::string_view to) {
  // A failure among the sections ends the call before any route table is copied.
  if (copy_tables(from, to, FeatureClass::section) != Status::ok) return Status::failed;
  return copy_tables(from, to, FeatureClass::route);
}

}  // namespace zor
