// What stands behind an `AttributeHandle`: where a channel's values come from. Internal.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/vkfeat/tables/table.h"
#include "zorlib/attributes/attribute_channel.h"

namespace zor {

/// A table with the record last read from it, shared by all the channels on that table.
struct SharedTable {
  TableName name;
  Table table;
  Record record = DABIBF(*table);
  int record_number = 0;  ///< 0 when `record` holds none for sure.
  bool prepared = false;

  void prepare();
};

struct StackedItem {
  ItemDescriptor item;
  bool after_backslash = false;
};

struct LookupTable {
  Table table;
  ItemDescriptor search_item = {};
  ItemDescriptor value_item = {};
  Record record = DABIBF(*table);
};

struct ConstantValue {
  double number = 0;
  std::string text;
};

/// Either a constant, or a table with at least one item.
struct AttributeSource {
  std::optional<ConstantValue> constant;
  std::shared_ptr<SharedTable> shared;
  std::vector<StackedItem> items;  ///< For a constant, one that only gives its type.
  std::optional<LookupTable> lookup;
};

/// Null for a channel that is not open.
[[nodiscard]] AttributeSource* find_attribute_source(AttributeHandle channel);

}  // namespace zor
