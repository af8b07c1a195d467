/*
 * Opens the table behind a relate and reads items of its records. LAYERRELATE looks the relate up,
 * settles the access mode and opens; the table number it returns then goes to LAYRELEXI for an
 * item's descriptor, to LAYRELGET for each value and at last to LAYRELCLS.
 */
#include "display/layers/interface/relates.h"

#include <span>

#include "platform/vkbase/messages.h"
#include "platform/vkfeat/tables/related_tables.h"
#include "platform/vkfeat/tables/relates.h"
#include "support/text.h"

namespace zor::layers {
namespace {

// The same range decides on the second open and on the report: a status of -7, for instance, gets
// neither.
bool retried_read_only(std::int32_t status) { return status > 0 || (status >= -6 && status <= -1); }

void report_failed_open(const Relate& relate, std::int32_t status) {
  NONFTL("Relate %1% Failed Test -", relate.name);
  switch (status) {
    case -1: NONFTL("%1% is not a recognized Database.", relate.database); break;
    case -2: NONFTL("%1% not found.", relate.table); break;
    case -3: NONFTL("Unable to open %1%", relate.table); break;
    case -4: NONFTL("%1% is not present in %2%", relate.relate_item, relate.table); break;
    case -6: NONFTL("%1% is not a legal relate type for %2%", relate.type, relate.database); break;
    case -5: NONFTL("Column-Type Mismatch."); break;
    default: break;
  }
}

/// Whether the layer's column `key` holds text; unknown when the layer has no such column.
RelatedKey key_kind(std::span<const LayerColumn> columns, std::string_view key) {
  // Only text is told apart, so a date or binary key column counts as a number.
  for (const LayerColumn& column : columns)
    if (equal_ignoring_case(column.name, key))
      return column.type == ColumnType::text ? RelatedKey::text : RelatedKey::number;
  return RelatedKey::unknown;
}

}  // namespace

OpenedRelate LAYERRELATE(std::string_view relate_name, std::int32_t access,
                         std::span<const LayerColumn> columns) {
  const auto relate = relgetC(trim(relate_name));
  if (!relate) return {.status = 1};
  // The relate's own access outranks the caller's: access 2 on an "RO" relate opens for reading,
  // access 1 on an "RW" one for update.
  RelatedAccess mode = access == 2 ? RelatedAccess::update : RelatedAccess::read;
  if (relate->access == "RW") mode = RelatedAccess::update;
  if (relate->access == "RO") mode = RelatedAccess::read;
  const RelatedKey key = key_kind(columns, trim(relate->item));
  RelatedOpen opened =
      RDBOPN(relate->database, relate->table, relate->relate_item, relate->type, mode, key);
  // Only an open for update is tried again, so the status reported below is that of the last
  // attempt.
  if (opened.status != 0 && retried_read_only(opened.status) && mode == RelatedAccess::update)
    opened = RDBOPN(relate->database, relate->table, relate->relate_item, relate->type,
                    RelatedAccess::read, key);
  if (opened.status != 0 && retried_read_only(opened.status))
    report_failed_open(*relate, opened.status);
  return {.status = opened.status, .key_column = relate->item, .table = opened.table};
}

std::optional<ItemDescriptor> LAYRELEXI(std::int32_t table, std::string_view item) {
  return RDBEXI(table, item);
}

RelatedValue LAYRELGET(std::int32_t table, double number, std::string_view text,
                       const ItemDescriptor& item) {
  RelatedValue value{.status = RDBGET(table, number, text)};
  // Decoding names no record, only the table, so it depends on the lookup just made and is skipped
  // when that fails.
  if (value.status != 0) return value;
  const ItemValue decoded = RDBDEC(table, item);
  value.status = static_cast<std::int32_t>(decoded.status);
  value.number = decoded.number;
  value.text = std::string(decoded.text);
  return value;
}

void LAYRELCLS(std::int32_t table) { RDBCLS(table); }

}  // namespace zor::layers
