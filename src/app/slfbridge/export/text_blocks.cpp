/*
 * Writes the project name and the rows of the text table as TXT blocks, then for surface materials
 * a heading and the roughness records. SLFTXT drives both parts over one BlockWriter, and the
 * block of the texts is ended before the roughness part begins. Missing tables are tolerated,
 * while a missing item or an id too large for its field fails the conversion.
 */
#include "app/slfbridge/export/text_blocks.h"

#include <vector>

#include "app/slfbridge/export/block_writer.h"
#include "app/slfbridge/export/source_table.h"
#include "app/slfbridge/format/failure.h"
#include "platform/vkbase/record_format.h"
#include "platform/vkfeat/tables/catalog.h"

namespace zor::slf {
namespace {

constexpr std::string_view routine = "SLFTXT";
constexpr std::string_view item_missing = "DABL files %1% must have item %2%.";

// A missing table and one without rows count alike as none. Deleted rows are part of the size, so
// a table that holds nothing else is still returned.
std::optional<SourceTable> table_with_rows(const TableName& name) {
  if (!table_exists(name)) return std::nullopt;
  SourceTable table(name, routine);
  return table.size() > 0 ? std::optional(std::move(table)) : std::nullopt;
}

/// The id of `item` in the current row; one that no SLF field of `width` holds fails, however
/// large it is.
void append_id(std::string& record, const SourceTable& table, const ItemDescriptor& item,
               std::string_view name, std::size_t width, std::size_t least_digits = 1) {
  const auto id = table.id_in_reach(item);
  // Fails in two ways: the id is out of reach and has no number, or it has one with too many
  // digits for the field.
  if (id && append_integer(record, *id, width, least_digits)) return;
  constexpr std::string_view too_large = "The %1% %2% in %3% is too large for SLF.";
  if (id) fail_in(routine, too_large, name, *id, table.name());
  // There is no number to show here, so the message quotes the item's own text.
  fail_in(routine, too_large, name, trim(table.text(item)), table.name());
}

void add_texts(BlockWriter& blocks, SourceTable& table) {
  const auto code = table.require(feature_code_item, item_missing);
  const auto feature = table.require(feature_id_item, item_missing);
  const auto description = table.require(description_item, item_missing);
  while (table.next()) {
    std::string record = padded(table.text(code), width::feature_code);
    append_id(record, table, feature, feature_id_item, width::id);
    blocks.add(record + padded(table.text(description), width::text_description));
  }
}

std::vector<std::string> roughness_records(SourceTable& table) {
  constexpr std::string_view type_item = "SRQ-ID";
  const auto type = table.require(type_item, item_missing);
  const auto description = table.require(description_item, item_missing);
  std::vector<std::string> records;
  while (table.next()) {
    // Tested after next() has found a further row, so a table with exactly the greatest number of
    // types gives no warning.
    if (records.size() == most_roughness_types) {
      INFORM("Warning: Too many SRQ types - only 99 will be converted.");
      break;
    }
    std::string& record = records.emplace_back();
    // The least number of digits equals the width, so a roughness id fills its field, whereas
    // feature ids may be short.
    append_id(record, table, type, type_item, width::roughness_id, width::roughness_id);
    record += padded(table.text(description), width::roughness_description);
  }
  return records;
}

void add_roughness(BlockWriter& blocks, std::string_view area_cover,
                   std::string_view project_name) {
  const TableName place = area_cover.empty() ? TableName{} : DABZOR(area_cover);
  auto table = area_cover.empty() ? std::nullopt : table_with_rows(place.with_extension("SRQ"));
  if (!table) return INFORM("Warning: No SRQ information found for %1%.", place.name);
  // All records are gathered before the first is written, because the heading in front of them
  // carries their count, which deleted rows and the limit can make smaller than the table.
  const auto records = roughness_records(*table);
  std::string heading = std::string(roughness_title).append(project_name);
  append_integer_field(heading, std::ssize(records), width::roughness_count);
  blocks.add(heading);
  for (const std::string& record : records)
    blocks.add(record);
  blocks.finish();
}

}  // namespace

void SLFTXT(File& file, std::string_view text_table, std::string_view area_cover,
            const ExportHeader& header) {
  const bool has_roughness = header.last_overlay == Theme::surface_materials;
  auto texts = table_with_rows(DABPTH(text_table));
  // With neither part to write, the file gets no TXT block at all, not even the project name. With
  // roughness alone, a block holding just the project name still comes first.
  if (!texts && !has_roughness) return;
  // A block that fills and cannot be written is reported as it is, the last of a part only here.
  BlockWriter blocks(file, text_tag, {"Error writing last TXT block to output file", ""});
  try {
    blocks.add(header.project_name);
    if (texts) add_texts(blocks, *texts);
    // Even an empty block is written: a full one tells the reader that the texts go on.
    blocks.end_block(has_roughness ? ' ' : block_fill);
    if (has_roughness) add_roughness(blocks, area_cover, header.project_name);
  } catch (const BlockWriteFailed&) {
    fail_in(routine, "Unable to write TXT block to output file!");
  }
}

}  // namespace zor::slf
