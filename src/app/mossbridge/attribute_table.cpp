/*
 * Creates the attribute table of a coverage, adds the DATA item to it and then stores one record
 * per feature through a single reused record buffer. The items are looked up once, on
 * construction, and each later write goes through those descriptors.
 */
#include "app/mossbridge/attribute_table.h"

#include <cmath>
#include <utility>

#include "app/mossbridge/format.h"
#include "platform/vkbase/messages.h"
#include "platform/vkfeat/tables/attribute_tables.h"

namespace zor::moss {

// DATA is added before the object is built, because the constructor takes the value of that lookup
// and would throw if the item were absent.
std::optional<AttributeTable> AttributeTable::create(std::string_view cover,
                                                     FeatureClass feature_class) {
  const TableName coverage = DABZOR(cover);
  const ItemDefinition name{"DATA", ItemType::character, name_length, name_length};
  Table table = DABCAT(cover, feature_class);
  if (!table || DABADI(*table, name) != AddItemStatus::ok) {
    NONFTL("Unable to create %1%.", DABCOV(coverage, feature_class).name);
    return std::nullopt;
  }
  return AttributeTable(std::move(table), coverage.name);
}

// Members are initialised in the order of their declaration, which this list relies on: the table
// comes before every lookup in it, and `area_` before `length_`. A table with an AREA item keeps
// the length in PERIMETER, one without it in LENGTH.
AttributeTable::AttributeTable(Table table, std::string_view prefix)
    : table_(std::move(table)),
      record_(DABIBF(*table_)),
      area_(DABEXI(*table_, "AREA")),
      length_(DABEXI(*table_, area_ ? "PERIMETER" : "LENGTH").value()),
      number_(DABEXI(*table_, FATITM(prefix, IdentifierItem::internal_number)).value()),
      id_(DABEXI(*table_, FATITM(prefix, IdentifierItem::user_id)).value()),
      name_(DABEXI(*table_, "DATA").value()) {}

Status AttributeTable::put(std::int32_t number, const Row& row) {
  const auto set = [this](const ItemDescriptor& item, auto value) {
    return record_.set(item, value) == EncodeStatus::ok;
  };
  // Huge coordinates may have measures beyond any number.
  const bool finite = std::isfinite(row.area) && std::isfinite(row.length);
  // The chain stops at the first value that does not fit, and nothing is written to the table
  // then. Values already set stay in the shared record, but a later successful call sets every one
  // of these items again.
  if (!finite || (area_ && !set(*area_, row.area)) || !set(length_, row.length) ||
      !set(number_, number) || !set(id_, row.id) || !set(name_, row.name)) {
    NONFTL("The measures of feature #%1% are too large to be stored.", row.id);
    return Status::failed;
  }
  return DABPUT(*table_, number, record_);
}

}  // namespace zor::moss
