/*
 * Creates or opens tables and adds rows to them, where any failure to create, open, encode, write
 * or close ends in `fail`. A `TableWriter` owns the table and one reusable row. `put` and `append`
 * encode values into that row, then hand it to `store`, which writes it and remembers its number
 * for the next `append`. Callers finish with `close`, which is where a late write error is
 * reported.
 */
#include "app/slfbridge/import/table_writer.h"

#include "app/slfbridge/format/failure.h"
#include "platform/vkbase/names.h"
#include "platform/vkfeat/tables/table_name.h"

namespace zor::slf {
namespace {

[[noreturn]] void fail_to_create(const TableName& name) {
  // The tables are named after the coverage, which may be too long for some of them.
  if (std::ssize(name.name) > max_table_name_length) {
    INFORM("DABL file name <%1%> is longer than %2% characters", name.name, max_table_name_length);
  }
  fail("Error creating %1%/%2%", name.directory, name.name);
}

}  // namespace

ItemDefinition binary_item(std::string name) { return {std::move(name), ItemType::binary, 4, 5}; }

ItemDefinition real_item(std::string name) {
  return {std::move(name), ItemType::floating, 4, 12, 3};
}

ItemDefinition digits_item(std::string_view name, int width) {
  return {std::string(name), ItemType::integer, width, width};
}

ItemDefinition text_item(std::string_view name, int width) {
  return {std::string(name), ItemType::character, width, width};
}

ItemDefinition feature_id_definition() { return digits_item(feature_id_item, 5); }

// The limits are what five characters can show: 99999 fills them with digits, while a minus sign
// takes one and leaves four, hence -9999.
void check_feature_id(Id feature) {
  constexpr Id lowest = -9'999;
  constexpr Id highest = 99'999;
  if (feature < lowest || feature > highest) {
    fail("SLF feature ID < %1% > does not fit the 5 digits of FEAT-ID", feature);
  }
}

// The row is made from `*table_`, so `table_` must stay declared before `row_` in the class.
// Counting starts at the records already present: a table opened with 12 records gets its first
// appended row as number 13.
TableWriter::TableWriter(TableName name, Table table)
    : name_(std::move(name)),
      table_(std::move(table)),
      row_(DABIBF(*table_)),
      last_number_(record_count(*table_)) {
  for (const ItemDefinition& item : items_of(*table_)) {
    items_.push_back(item.descriptor());
    // The encoder depends on the row's size as well as the item, so the row has to exist by now.
    encoders_.push_back(NumberEncoder::of(items_.back(), row_.size()));
  }
}

// A row with a value that did not fit is never written, since the test stops before `DABPUT`. The
// number is kept even when `put` chose it: after record 7 is put, `append` writes record 8.
void TableWriter::store(std::int32_t number, bool is_encoded) {
  if (!is_encoded || DABPUT(*table_, number, row_) != Status::ok) fail_to_write();
  last_number_ = number;
}

void TableWriter::close() {
  if (table_.close() != Status::ok) fail_to_write();
}

void TableWriter::fail_to_write() const {
  fail("Error writing %1%/%2%", name_.directory, name_.name);
}

TableWriter create_dabl_file(const TableName& name, const std::vector<ItemDefinition>& items) {
  Table table = DABDEF(name, items);
  if (!table) fail_to_create(name);
  return {name, std::move(table)};
}

TableWriter open_dabl_file(const TableName& name) {
  Table table = DABOPN(name, TableAccess::write);
  if (!table) fail("Unable to open DABL file %1%.", name.name);
  return {name, std::move(table)};
}

TableWriter create_attribute_table(std::string_view cover, TableKind kind) {
  const TableName place = DABZOR(cover);
  const bool is_for_arcs = kind == TableKind::arc;
  std::vector<ItemDefinition> items =
      is_for_arcs ? std::vector{binary_item("FNODE#"), binary_item("TNODE#"), binary_item("LPOLY#"),
                                binary_item("RPOLY#"), real_item("LENGTH")}
                  : std::vector{real_item("AREA"), real_item("PERIMETER")};
  // The two identifier items follow the fixed ones, so they have index 5 and 6 in an arc table and
  // 2 and 3 in the other.
  items.push_back(binary_item(FATITM(place.name, IdentifierItem::internal_number)));
  items.push_back(binary_item(FATITM(place.name, IdentifierItem::user_id)));
  TableWriter table = create_dabl_file(DABNAM(place, kind), items);
  if (DABXTN(table.handle(), ANAME(cover, is_for_arcs ? PathCode::aat : PathCode::pat)) !=
      Status::ok) {
    fail_to_create(table.name());
  }
  return table;
}

}  // namespace zor::slf
