/*
 * Copies region attributes from one coverage's table to another's while the regions change their
 * numbers. `CRERPT` must come first: it opens both tables and looks up the items once, so that
 * `WRTRPT` can be called for each region without searching by name. `CLSRPT` ends the work and
 * checks that both tables closed properly.
 */
#include "general/regions/region_table.h"

#include <algorithm>

#include "platform/vkbase/messages.h"
#include "platform/vkfeat/tables/attribute_tables.h"
#include "platform/vkfeat/tables/ordering.h"

namespace zor::regions {
namespace {

[[noreturn]] void cannot_write() { FATAL("Cannot write record to output region PAT (WRTRPT)"); }

void set(Record& row, const ItemDescriptor& item, double value) {
  if (row.set(item, value) != EncodeStatus::ok) cannot_write();
}

void carry(const RegionTables::CarriedItem& item, const Record& in, Record& out) {
  // Equal type and width mean the bytes can be copied as they are. Otherwise the value passes
  // through a double and is encoded again at the output's width.
  if (item.in.type != item.out.type || item.in.width != item.out.width) {
    return set(out, item.out, in.number(item.in));
  }
  // Item positions count from 1, so position 1 is byte 0 of the record.
  std::copy_n(in.data() + item.in.position - 1, item.in.width, out.data() + item.out.position - 1);
}

}  // namespace

RegionTables CRERPT(std::string_view input_cover, std::string_view output_cover,
                    std::string_view subclass) {
  RegionTables tables{DABOAT(input_cover, FeatureClass::region, subclass)};
  if (!tables.input) FATAL("Cannot open input region PAT (CRERPT)");
  tables.output = DABCAT(output_cover, FeatureClass::region, subclass);
  if (!tables.output || DABHCP(*tables.input, *tables.output) != Status::ok ||
      DABXCP(*tables.input, *tables.output) != Status::ok) {
    FATAL("Cannot create output region PAT (CRERPT)");
  }

  // Looks in the output table, so it works only after the item definitions have been copied there.
  // A missing item is fatal.
  const auto find = [&](std::string_view name) {
    const auto item = DABEXI(*tables.output, name);
    if (!item) FATAL("Item definition error for region PAT (CRERPT)");
    return *item;
  };
  // Items marked as redefined get no pair and are therefore not carried one by one.
  for (const ItemDefinition& item : items_of(*tables.input)) {
    if (!item.redefined) tables.carried.push_back({item.descriptor(), find(item.name)});
  }
  tables.area = find("AREA");
  tables.perimeter = find("PERIMETER");
  // The names of these two items depend on the subclass, unlike those of the two measures.
  tables.number = find(FATITM(subclass, IdentifierItem::internal_number));
  tables.user_id = find(FATITM(subclass, IdentifierItem::user_id));
  return tables;
}

void WRTRPT(const RegionTables& tables, std::int32_t input_region, double area, double perimeter,
            std::int32_t output_region) {
  Record in = DABIBF(*tables.input);
  Record out = DABIBF(*tables.output);
  const ReadStatus read = DABGET(*tables.input, input_region, in);
  // Only a failed read stops here. A record that does not exist is a normal case, handled below
  // with a blank record.
  if (read == ReadStatus::failed) cannot_write();

  if (read == ReadStatus::ok) {
    for (const auto& item : tables.carried)
      carry(item, in, out);
  } else {
    set(out, tables.user_id, output_region);
  }
  // The new values are set after the carried ones because they overwrite them. If old region 7
  // becomes region 1, record 7 is carried over and its internal number is then replaced by 1. The
  // input's area and perimeter survive only if the record was read and the `keeps_measures` fact
  // is 1.
  if (read != ReadStatus::ok || DABINF({}, TableFact::keeps_measures) != 1) {
    set(out, tables.area, area);
    set(out, tables.perimeter, perimeter);
  }
  set(out, tables.number, output_region);
  if (DABPUT(*tables.output, output_region, out) != Status::ok) cannot_write();
}

void CLSRPT(RegionTables& tables) {
  if (tables.input.close() != Status::ok || tables.output.close() != Status::ok) cannot_write();
}

}  // namespace zor::regions
