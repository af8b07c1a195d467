// The attribute table of a rebuilt region subclass: the attributes that another coverage holds for
// the regions, with their new numbers and measures. Every failure is FATAL.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/vkfeat/tables/table.h"

namespace zor::regions {

struct RegionTables {
  /// Where one item lies in the two tables, which may differ in precision.
  struct CarriedItem {
    ItemDescriptor in;
    ItemDescriptor out;
  };

  Table input;
  Table output;
  std::vector<CarriedItem> carried;
  ItemDescriptor area;
  ItemDescriptor perimeter;
  ItemDescriptor number;
  ItemDescriptor user_id;
};

/// Opens the table of `input_cover`, and creates that of `output_cover` with the same items.
[[nodiscard]] RegionTables CRERPT(std::string_view input_cover, std::string_view output_cover,
                                  std::string_view subclass);

/// Writes record `output_region` with the attributes of record `input_region`. Without such a
/// record they are blank and the user id is the new number.
void WRTRPT(const RegionTables& tables, std::int32_t input_region, double area, double perimeter,
            std::int32_t output_region);

void CLSRPT(RegionTables& tables);

}  // namespace zor::regions
