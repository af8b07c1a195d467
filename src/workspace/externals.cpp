/*
 * Makes a named dataset external: finds out what lies at the path, checks a coverage's external
 * tables and appends one record to the dataset's log. EXTERNL and EXTDSN both end in
 * externalise_dataset, which tests existence first, then the table list, the templates and the
 * tables' rows, so a refused coverage gets no log record. Grids and stacks go straight from the
 * existence test to the log.
 */
#include "workspace/externals.h"

#include <cstdint>
#include <string>

#include "platform/vkbase/files.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/names.h"
#include "platform/vkbase/strings.h"
#include "platform/vkbase/system.h"
#include "platform/vkbase/units.h"
#include "platform/vkfeat/coverage/coverage.h"
#include "platform/vkfeat/tables/catalog.h"
#include "platform/vkfeat/tables/table_name.h"
#include "platform/vkgridio/description/grid_description.h"
#include "support/text.h"
#include "workspace/template_tables.h"
#include "zorlib/files/formatted_files.h"

namespace zor {
namespace {

struct LogTime {
  std::int32_t date = 0;  ///< YYYYMMDD.
  std::int32_t time = 0;  ///< HHMM.
};

// The clock parts are packed as decimal digits, so leading zeros of the time are lost: 9:05
// becomes 905.
LogTime GETIME() {
  const ClockTime now = OSTIME();
  return {now.year * 10000 + now.month * 100 + now.day, now.hour * 100 + now.minute};
}

void make_templates_if_missing(const std::string& path) {
  if (table_exists(DABCOV(DABZOR(path), FeatureClass::tic))) return;
  INFORM("No TIC or BND DABL templates found. Generating them.");
  // A failure is only reported and nothing is returned, so the caller goes on without templates.
  if (BLDEXS(TemplateKind::tic_and_boundary, path, path) != Status::ok)
    NONFTL("Cannot generate TIC and BND DABL templates.");
}

/// Whether the rows of an external table are still where its entry says.
bool rows_are_present(const TableName& table) {
  const auto rows = DABLOC(table);
  return rows && aexistC(*rows);
}

}  // namespace

Status EXDABL(std::string_view cover) {
  const TableName coverage = DABZOR(cover);
  const auto entries = DABOD0(DABBD0(coverage));
  if (!entries) return Status::failed;
  for (const DirectoryEntry& entry : *entries) {
    const TableName table = coverage.sibling(entry.name);
    // Only live external entries whose table stem equals the coverage's name, in any case, are
    // checked; the tables of another coverage in the same directory cannot fail this one.
    if (entry.deleted || !entry.external || !equal_ignoring_case(table.stem(), coverage.name))
      continue;
    if (!rows_are_present(table)) return Status::failed;
  }
  return Status::ok;
}

ExternalStatus EXTDSN(std::string_view name, std::string_view log_text) {
  return externalise_dataset(name, name, log_text);
}

ExternalStatus externalise_dataset(std::string_view path, std::string_view shown_name,
                                   std::string_view log_text) {
  const std::string directory = ANAME(path, PathCode::directory);
  const bool coverage = CEXIST(directory);
  if (!coverage && !gridio::GRDEXI(directory) && !gridio::STKEXI(directory)) {
    NONFTL("Geo_dataset %1% does not exist", shown_name);
    return ExternalStatus::no_dataset;
  }
  if (coverage) {
    if (is_damaged_table_list(DABZOR(directory))) return ExternalStatus::refused;
    make_templates_if_missing(directory);
    if (EXDABL(directory) != Status::ok) return ExternalStatus::refused;
  }
  // The dataset is external whether or not its log takes the record.
  (void)EXTLOG(directory, log_text);
  INFORM("Externalled geo_dataset %1% ", shown_name);
  return ExternalStatus::ok;
}

ExternalStatus EXTERNL(std::string_view name) {
  std::string text = "external " + std::string(trim_right(name));
  // The prefix takes 9 characters, so at most the first 119 of the name reach the log.
  if (text.size() > 128) text.resize(128);
  return EXTDSN(name, text);
}

Status EXTLOG(std::string_view path, std::string_view log_text) {
  static const RecordFormat record("(I8,I4,I4,I6,I6,A)");
  const LogTime now = GETIME();
  const std::string log = ANAME(path, PathCode::log);
  Owned<Unit> unit = AAPPEN(log);
  if (!unit) unit = ACREAT(log);
  if (!unit) return Status::failed;
  const Status written =
      write_record(*unit, record, now.date, now.time, 0, 0, 0, std::string(trim_right(log_text)));
  // The unit is closed even after a failed write. The write's failure is the one returned; that of
  // the close counts only when the write went well.
  const Status closed = ACLOSE(unit);
  return written == Status::ok ? closed : written;
}

}  // namespace zor
