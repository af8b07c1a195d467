/*
 * Entity-point records become labels of the point coverage, each with a row in an attribute table
 * when the transfer supplies attributes. `imp_pntlab` opens the module, refuses an empty one and
 * picks a loop by whether the transfer is our own. Both loops take a record, check it with
 * `read_point`, write the label and then key the attribute row by the number that `LABWT`
 * returned, so the label has to come first. The attribute sources advance with the point records
 * and are finished only after the label file has closed.
 */
#include "app/sdtsbridge/import/point_import.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/sdtsbridge/import/foreign_attributes.h"
#include "app/sdtsbridge/import/own_attributes.h"
#include "app/sdtsbridge/modules/input_module.h"
#include "app/sdtsbridge/transfer/catalog.h"
#include "app/sdtsbridge/transfer/module_list.h"
#include "app/sdtsbridge/transfer/scans.h"
#include "app/sdtsbridge/transfer/transfer.h"
#include "platform/iso8211/record.h"
#include "platform/vkbase/messages.h"
#include "platform/vkbase/paths.h"
#include "platform/vkfeat/features/feature_files.h"
#include "platform/vkfeat/features/geometry.h"
#include "platform/vkfeat/features/records.h"
#include "platform/vkfeat/layout/feature_class.h"
#include "platform/vkfeat/tables/attribute_tables.h"
#include "platform/vkfeat/tables/record.h"
#include "platform/vkfeat/tables/table.h"
#include "support/handle.h"
#include "support/result.h"
#include "support/text.h"

namespace zor::sdts {
namespace {

struct EntityPoint {
  std::int64_t id = 0;
  Point point;
};

/// False, after a message, for a point that cannot be a label.
bool read_point(const ImportJob& job, const iso8211::Record& record, EntityPoint& point,
                std::vector<Point>& addresses) {
  // A record without an RCID counts as id 0, which passes the range check below.
  point.id = integer_of(record, "PNTS", "RCID").value_or(0);
  // The emptiness test must come before `first(1)`, which needs at least one element. `ground`
  // works on the vector's own element, so the address taken further down is the converted one;
  // further addresses are ignored.
  if (!read_addresses(record, "SADR", addresses) || addresses.empty() ||
      !job.ground(std::span(addresses).first(1))) {
    NONFTL(" Entity point %1% has no readable spatial address.", point.id);
    return false;
  }
  // Both loops narrow ids to 32 bits for the label, so a larger one is refused here instead of
  // being cut short.
  if (point.id < INT32_MIN || point.id > INT32_MAX) {
    NONFTL(" Entity point id %1% can not be a user id.", point.id);
    return false;
  }
  point.point = addresses.front();
  return true;
}

/// Says what the points become, then creates their labels. Empty, after a message, when it cannot.
Owned<LabelChannel> begin_points(const ImportJob& job, std::string_view module, bool with_table) {
  if (job.transfer.verbose) {
    INFORM(" %1% from %2%... ", with_table ? "Creating point file and PAT" : "Creating point file",
           module);
  }
  Owned<LabelChannel> labels = LABCRE(job.point_cover);
  if (!labels) INFORM(" Unable to create label file. ");
  return labels;
}

/// The source coverage's user id, when the attributes carry it, as for the arcs; else the point's
/// id. Nothing, after a message, for one that can be no user id.
std::optional<std::int32_t> own_user_id(const OwnAttributes* table, const EntityPoint& point) {
  // With a table whose current record gives user id 42, point 7 gets 42; without a table, or
  // without a user id in it, it gets 7.
  const std::int64_t user_id =
      (table != nullptr ? table->user_id() : std::nullopt).value_or(point.id);
  if (user_id < INT32_MIN || user_id > INT32_MAX) {
    NONFTL(" Entity point id %1% can not be a user id.", user_id);
    return std::nullopt;
  }
  return static_cast<std::int32_t>(user_id);
}

Status imp_zor_pntlab(ImportJob& job, InputModule& points, std::string_view module) {
  // Two levels of absence: a failed result stops the import, while an empty optional inside a good
  // one means labels without a table.
  auto attributes = OwnAttributes::open(
      job, points, feature_target(job, FeatureClass::point, job.point_cover), "APNE");
  if (!attributes) return Status::failed;
  Owned<LabelChannel> labels = begin_points(job, module, attributes->has_value());
  if (!labels) return Status::failed;
  EntityPoint point;
  std::vector<Point> addresses;
  std::int64_t count = 0;
  while (const iso8211::Record* record = points.next()) {
    if (!read_point(job, *record, point, addresses)) return Status::failed;
    OwnAttributes* table = *attributes ? &**attributes : nullptr;
    // The table has to step to this point's record before `own_user_id` reads from it; one step
    // for each point keeps the two in line.
    if (table != nullptr && !table->next(*record)) return Status::failed;
    const std::optional<std::int32_t> user_id = own_user_id(table, point);
    if (!user_id) return Status::failed;
    const Result<std::int32_t> number = LABWT(*labels, Label::at(*user_id, 0, point.point));
    if (!number) return Status::failed;
    ++count;
    // A mismatch is only reported. The row below still goes to the label's number, not to the
    // record id.
    if (*number != point.id) INFORM(" Label point record and NExx module record ID mismatch.");
    if (table == nullptr) continue;
    // The item is named after the coverage in upper case: `roads` gives `ROADS#`.
    if (!put(table->row(), table->table(), upper(EFILE(job.point_cover)) + "#", *number) ||
        table->write(*number) != Status::ok) {
      return Status::failed;
    }
  }
  job.point_count = count;
  // `next` also ends the loop when reading fails, so `failed` has to tell that apart from the end
  // of the module.
  if (points.failed() || labels.close() != Status::ok) return Status::failed;
  return *attributes ? (*attributes)->finish() : Status::ok;
}

Status imp_tvp_pntlab(ImportJob& job, InputModule& points, std::string_view module) {
  // The scan finds the attribute modules that the points refer to before any label exists, since
  // it decides whether there is a table at all.
  Result<ObjectScan, ScanStatus> scan = f173_scan_mod(job.transfer, "NE");
  if (!scan) return Status::failed;
  ForeignAttributes attributes(job, FeatureClass::point, scan->attributes, job.point_cover);
  Owned<LabelChannel> labels = begin_points(job, module, attributes.any());
  if (!labels) return Status::failed;
  // Stays empty when the points refer to no attributes; the loop and the closing test both check
  // for that.
  Table pat;
  if (attributes.any()) {
    pat = attributes.feature_table(" Error creating point feature attribute table.");
    if (!pat) return Status::failed;
  }
  const std::string name = upper(EFILE(job.point_cover));
  EntityPoint point;
  std::vector<Point> addresses;
  std::int64_t count = 0;
  while (const iso8211::Record* record = points.next()) {
    if (!read_point(job, *record, point, addresses)) return Status::failed;
    // Must run before `modn_id` is asked for the row of the same point, and runs even when there
    // is no table.
    if (attributes.note(*record, point.id) != Status::ok) return Status::failed;
    const Result<std::int32_t> number =
        LABWT(*labels, Label::at(static_cast<std::int32_t>(point.id), 0, point.point));
    if (!number) return Status::failed;
    ++count;
    if (!pat) continue;
    Record row = DABIBF(*pat);
    // The two keys differ: if `LABWT` returns 3 for point 57, `#` holds 3 and `-ID` holds 57, and
    // the row is stored at 3.
    if (!put(row, *pat, name + "#", *number) ||
        !put(row, *pat, name + "-ID", static_cast<double>(point.id)) ||
        !attributes.put_modn_id(row, attributes.modn_id()) ||
        DABPUT(*pat, *number, row) != Status::ok) {
      return Status::failed;
    }
  }
  job.point_count = count;
  // The table is closed here, ahead of `attributes.finish`, and only if there is one.
  if (points.failed() || labels.close() != Status::ok || (pat && pat.close() != Status::ok))
    return Status::failed;
  return attributes.finish();
}

}  // namespace

Status imp_pntlab(ImportJob& job) {
  const LocatedModule located = find_catd_mod(job.transfer, "NE");
  auto points = open_module(located, {"imp_pntlab"}, needs::points);
  if (!points) return Status::failed;
  if (points->at_end()) {
    INFORM(job.transfer.is_own() ? " imp_zor_pntlab: empty %1% module."
                                 : " imp_tvp_pntlab: empty %1% module.",
           located.entry->name);
    return Status::failed;
  }
  return job.transfer.is_own() ? imp_zor_pntlab(job, *points, located.entry->name)
                               : imp_tvp_pntlab(job, *points, located.entry->name);
}

}  // namespace zor::sdts
