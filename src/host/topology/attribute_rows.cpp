#include "host/topology/attribute_rows.h"

#include <algorithm>
#include <optional>

#include "platform/vkbase/messages.h"
#include "platform/vkfeat/tables/attribute_tables.h"
#include "platform/vkfeat/tables/catalog.h"

namespace zor::topology {
namespace {

/// How many bytes of rows are read ahead, or wait to be written, at most.
constexpr std::size_t run_bytes = std::size_t{64} * 1024;

/// The table open for writing, or made afresh. When that fails for damage, the damage is said.
Table open_or_create(std::string_view cover, FeatureClass feature_class,
                     std::string_view subclass) {
  if (!DABEAT(cover, feature_class, subclass)) return DABCAT(cover, feature_class, subclass);
  Table table = DABOAT(cover, feature_class, subclass, TableAccess::update);
  if (!table) static_cast<void>(is_damaged_table(DABCOV(DABZOR(cover), feature_class, subclass)));
  return table;
}

}  // namespace

AttributeRows::AttributeRows(std::string_view cover, FeatureClass feature_class,
                             std::string_view subclass)
    : name_(DABCOV(DABZOR(cover), feature_class, subclass).name),
      table_(open_or_create(cover, feature_class, subclass)) {
  // The reason comes first, when it is damage.
  if (!table_) fail();
  for (const ItemDefinition& item : standard_items(cover, feature_class, subclass)) {
    const auto found = DABEXI(*table_, item.name);
    if (!found) ERROR("%1% must contain item %2%.", name_, item.name);
    standard_.push_back(*found);
  }
  row_ = blank_ = DABIBF(*table_);
  for (const ItemDescriptor& item : standard_)
    encoders_.push_back(NumberEncoder::of(item, row_.size()));
}

void AttributeRows::refresh(std::int32_t number, std::initializer_list<ItemNumber> values,
                            std::int32_t new_user_id, std::optional<TableHandle> source) {
  const bool loaded = load(source.value_or(*table_), number);
  store(number, values, loaded ? std::nullopt : std::optional(new_user_id));
}

void AttributeRows::carry(std::int32_t number, std::initializer_list<ItemNumber> values,
                          std::optional<std::int32_t> user_id, TableHandle source,
                          std::int32_t source_row) {
  load(source, source_row);
  store(number, values, user_id);
}

void AttributeRows::finish() {
  write_waiting();
  if (table_.close() != Status::ok) fail();
}

bool AttributeRows::load(TableHandle table, std::int32_t number) {
  if (table && table != *table_) {
    if (const std::optional<bool> loaded = load_ahead(table, number)) return *loaded;
  }
  // A row of this table is read as the file holds it once the waiting rows are in.
  if (table == *table_) write_waiting();
  const ReadStatus read = table ? DABGET(table, number, row_) : ReadStatus::no_record;
  if (read == ReadStatus::failed) ERROR("Unable to read record %1% of an attribute table.", number);
  if (read != ReadStatus::ok) row_ = blank_;
  return read == ReadStatus::ok;
}

std::optional<bool> AttributeRows::load_ahead(TableHandle table, std::int32_t number) {
  const std::size_t length = row_.size();
  if (ahead_.table != table) {
    ahead_ = Ahead{.table = table, .last = record_count(table), .rows = {.first = 0}};
    // Rows of another length are not this table's rows, and are read one by one.
    if (std::cmp_equal(record_length(table), length)) {
      ahead_.rows.bytes.resize(std::max<std::size_t>(1, run_bytes / length) * length);
    }
  }
  Run& rows = ahead_.rows;
  if (number < 1 || number > ahead_.last) {
    row_ = blank_;
    return false;
  }
  // The first run begins at the first row asked for, the next where the last ended: so the runs
  // cover the table once at most, whatever the order of the rows asked for. A row before them is
  // read by itself.
  if (!rows.holds(number) && (rows.first == 0 || number == rows.first + rows.count) &&
      !rows.bytes.empty()) {
    rows.first = number;
    rows.count = read_records(table, number, rows.bytes);
    // A row that is not read ahead is read by itself, and the next run begins behind it.
    if (rows.count == 0) rows.first = number + 1;
  }
  if (!rows.holds(number)) return std::nullopt;
  const auto row = std::span(rows.bytes).subspan((number - rows.first) * length, length);
  std::ranges::copy(row, std::span<char>(row_).begin());
  return true;
}

void AttributeRows::store(std::int32_t number, std::initializer_list<ItemNumber> values,
                          std::optional<std::int32_t> user_id) {
  const auto set = [&](std::size_t item, double value) {
    const std::optional<NumberEncoder>& encoder = encoders_[item];
    if ((encoder ? (*encoder)(row_, value) : row_.set(standard_[item], value)) !=
        EncodeStatus::ok) {
      ERROR("A value of record %1% does not fit its item in %2%.", number, name_);
    }
  };
  std::size_t item = 0;
  for (const ItemNumber given : values)
    set(item++, given.value);
  if (user_id) set(standard_.size() - 1, *user_id);
  const std::string_view row = row_;
  if (waiting_.count > 0 && (number != waiting_.first + waiting_.count ||
                             waiting_.bytes.size() + row.size() > run_bytes)) {
    write_waiting();
  }
  if (waiting_.count == 0) waiting_.first = number;
  waiting_.bytes.append(row);
  ++waiting_.count;
}

void AttributeRows::write_waiting() {
  if (waiting_.count == 0) return;
  if (write_records(*table_, waiting_.first, waiting_.bytes) != Status::ok) fail();
  waiting_.bytes.clear();
  waiting_.count = 0;
}

void AttributeRows::fail() const { ERROR("Unable to write %1%.", name_); }

void refresh_arc_table(std::string_view cover, const Linework& lines,
                       std::optional<TableHandle> source) {
  AttributeRows rows(cover, FeatureClass::arc);
  std::int32_t number = 0;
  for (const auto& [user_id, from, to, left, right] : lines.heads()) {
    const double length = line_length(lines.points(number++));
    rows.refresh(number, {from, to, left, right, length, number}, user_id, source);
  }
  rows.finish();
}

void refresh_node_table(std::string_view cover, const Linework& lines) {
  AttributeRows rows(cover, FeatureClass::node);
  // The first arc at each node; 0 for a row whose node has gone.
  std::vector<std::int32_t> arcs(rows.count());
  std::int32_t number = 0;
  for (const ArcHead& arc : lines.heads()) {
    ++number;
    for (const std::size_t node : {arc.from_node, arc.to_node}) {
      if (node > arcs.size()) arcs.resize(node);
      if (arcs[node - 1] == 0) arcs[node - 1] = number;
    }
  }
  for (std::int32_t node = 1; node <= std::ssize(arcs); ++node) {
    rows.refresh(node, {arcs[node - 1], node}, node);
  }
  rows.finish();
}

}  // namespace zor::topology
