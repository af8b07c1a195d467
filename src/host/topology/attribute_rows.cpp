#include "host/topology/attribute_rows.h"

#include <algorithm>
#include <optional>

#include "platform/vkbase/messages.h"
#include "platform/vkfeat/tables/attribute_tables.h"

namespace zor::topology {

AttributeRows::AttributeRows(std::string_view cover, FeatureClass feature_class,
                             std::string_view subclass)
    : name_(DABCOV(DABZOR(cover), feature_class, subclass).name),
      table_(DABEAT(cover, feature_class, subclass)
                 ? DABOAT(cover, feature_class, subclass, TableAccess::update)
                 : DABCAT(cover, feature_class, subclass)) {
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
  if (table_.close() != Status::ok) fail();
}

bool AttributeRows::load(TableHandle table, std::int32_t number) {
  const ReadStatus read = table ? DABGET(table, number, row_) : ReadStatus::no_record;
  if (read == ReadStatus::failed) ERROR("Unable to read record %1% of an attribute table.", number);
  if (read != ReadStatus::ok) row_ = blank_;
  return read == ReadStatus::ok;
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
  if (DABPUT(*table_, number, row_) != Status::ok) fail();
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
