// The attribute table of an imported coverage: the standard items, and the MOSS name as DATA.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/vkfeat/tables/table.h"

namespace zor::moss {

class AttributeTable {
 public:
  struct Row {
    std::int32_t id = 0;
    std::string_view name;
    double length = 0;  ///< Of an arc, or of a polygon's perimeter.
    double area = 0;
  };

  /// Reports a failure.
  [[nodiscard]] static std::optional<AttributeTable> create(std::string_view cover,
                                                            FeatureClass feature_class);

  Status put(std::int32_t number, const Row& row);
  Status close() { return table_.close(); }

 private:
  AttributeTable(Table table, std::string_view prefix);

  Table table_;
  Record record_;
  std::optional<ItemDescriptor> area_;
  ItemDescriptor length_;
  ItemDescriptor number_;
  ItemDescriptor id_;
  ItemDescriptor name_;
};

}  // namespace zor::moss
