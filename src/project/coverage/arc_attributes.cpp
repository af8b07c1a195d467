/*
 * Gives each new arc of a projected coverage a copy of the attribute row of its source arc. AATOPN
 * builds the empty target table from the source's items and returns both open tables with the item
 * descriptors a row copy needs; AATCPY uses these for each arc, and AATCLS ends the work. LENGTH
 * may change width between the two, so items_with and AATCPY have to shift whatever lies behind it
 * by the same amount.
 */
#include "project/coverage/arc_attributes.h"

#include <algorithm>
#include <vector>

#include "platform/vkbase/names.h"
#include "platform/vkfeat/tables/attribute_tables.h"
#include "platform/vkfeat/tables/catalog.h"
#include "support/rollback.h"

namespace zor::project {
namespace {

constexpr std::string_view length_item = "LENGTH";

/// The items of `source` with `length` in place of its own LENGTH, which lies at `old_length`.
std::vector<ItemDefinition> items_with(TableHandle source, const ItemDescriptor& old_length,
                                       const ItemDefinition& length) {
  std::vector<ItemDefinition> items(items_of(source).begin(), items_of(source).end());
  for (ItemDefinition& item : items) {
    if (item.name == length_item) {
      item = length;
    } else if (item.position >= old_length.position + old_length.width) {
      // With LENGTH at 17 going from 4 to 8 bytes, an item at 21 moves to 25; items before LENGTH
      // stay where they are.
      item.position += length.width - old_length.width;
    }
  }
  return items;
}

}  // namespace

Result<ArcTableCopy, ArcTableStatus> AATOPN(std::string_view from, std::string_view to) {
  Table source = DABOAT(from, FeatureClass::arc);
  const auto source_length = source ? DABEXI(*source, length_item) : std::nullopt;
  if (!source_length) return ArcTableStatus::no_source;

  const std::vector<ItemDefinition> standard = standard_items(to, FeatureClass::arc);
  const auto length = std::ranges::find(standard, length_item, &ItemDefinition::name);
  const TableName name = DABNAM(DABZOR(to), TableKind::arc);
  // Equal table names have to be refused before the erase below, which would otherwise delete the
  // source.
  if (length == standard.end() || name == DABNAM(DABZOR(from), TableKind::arc)) {
    return ArcTableStatus::not_defined;
  }

  const auto erase = [&] { static_cast<void>(DABERS(name, ExternalData::erase)); };
  erase();
  // A failed return from here on erases the half-made target. `target` is declared later and so
  // destroyed first, before that erase runs.
  Rollback undo(erase);
  Table target = DABDEF(name, items_with(*source, *source_length, *length));
  if (!target || DABXTN(*target, ANAME(to, PathCode::aat)) != Status::ok ||
      CNITEM(*target, from, to) != Status::ok) {
    return ArcTableStatus::not_defined;
  }
  const auto number = DABEXI(*target, FATITM(name.stem(), IdentifierItem::internal_number));
  if (!number) return ArcTableStatus::not_defined;
  const ItemDescriptor target_length = *DABEXI(*target, length_item);
  undo.commit();
  return ArcTableCopy{std::move(source), std::move(target), *source_length, target_length, *number};
}

Status AATCPY(ArcTableCopy& tables, std::int32_t source_number, std::int32_t new_number) {
  Record source = DABIBF(*tables.source);
  if (DABGET(*tables.source, source_number, source) != ReadStatus::ok) return Status::failed;
  std::string row(source.data(), source.size());
  const auto& [position, width, type, decimals, output_width] = tables.source_length;
  // Positions count from 1. The splice has to come before both DABENC calls, because their
  // descriptors describe the target row.
  row.replace(position - 1, width, tables.target_length.width, '\0');
  if (DABENC(row, tables.target_length, source.number(tables.source_length)) != EncodeStatus::ok ||
      DABENC(row, tables.target_number, new_number) != EncodeStatus::ok) {
    return Status::failed;
  }
  return DABPUT(*tables.target, new_number, row);
}

Status AATCLS(ArcTableCopy& tables) {
  tables.source = {};
  return tables.target.close();
}

}  // namespace zor::project
