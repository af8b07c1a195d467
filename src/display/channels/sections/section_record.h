// The records that the section and route routines share, private to their family.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "display/channels/manager/channel_class.h"
#include "display/channels/manager/feature_history.h"
#include "display/channels/manager/feature_stamps.h"
#include "display/channels/manager/feature_symbols.h"
#include "display/channels/manager/table_unit.h"
#include "platform/vkbase/bitmaps.h"
#include "platform/vkfeat/layout/feature_class.h"
#include "platform/vkfeat/tables/item.h"

namespace zor::channels {

/// The fatal texts of a class, %1% the subclass and %2% the coverage.
struct RouteSystemTexts {
  std::string_view cannot_create;
  std::string_view cannot_add_items;
  std::string_view corrupted;
  std::string_view cannot_write;
};

/// What sections and routes both keep.
struct RouteSystemRecord {
  OpenWord open_word = OpenWord::free;
  std::string coverage;
  std::string subclass;
  std::vector<FeatureStamps> features;  ///< by number from 1

  TableUnit table;  ///< the subclass's attribute table
  TableUnit extra;  ///< what was appended; feature n > main_count is its record n - main_count
  std::int32_t main_count = 0;
  std::int32_t record_length = 0;
  std::optional<ItemDescriptor> number_item;
  std::optional<ItemDescriptor> id_item;
  std::optional<ItemDescriptor> object_id;  ///< OBJECT__ID
  std::int32_t highest_id = 0;
  std::int32_t live_count = 0;

  SymbolSettings symbols;
  std::int32_t rmt = -1;  ///< the subclass's RMT alias file, -1 when none is held
  bool flag = false;
  std::int32_t edit_stamp = 1;
  std::int32_t last_stamp = 0;
  Owned<Bitmap> selection;
  std::int32_t open_count = 0;

  [[nodiscard]] std::int32_t count() const { return static_cast<std::int32_t>(features.size()); }
  [[nodiscard]] FeatureStamps* stamps_of(std::int32_t number) {
    return number >= 1 && number <= count() ? &features[number - 1] : nullptr;
  }
};

struct SectionChannelRecord : RouteSystemRecord {
  HistoryHighlight history;
  bool arrows = false;  ///< direction arrows at the ends of drawn sections
  std::set<std::int32_t> arcs_with_sections;
  std::int32_t arc_channel = 0;
  std::int32_t smt = 0;
  std::int32_t route_channel = -1;
};

struct RouteChannelRecord : RouteSystemRecord {
  std::int32_t section_channel = -1;
};

ChannelClass<SectionChannelRecord>& section_class();

/// Writes a section channel's record, with its route measure file, into the coverage's file of
/// channel states.
void OOPSCT(const RouteSystemRecord& record);
ChannelClass<RouteChannelRecord>& route_class();

inline constexpr RouteSystemTexts section_texts{
    "Cannot create extra SEC file for  section.%1% of %2%",
    "Cannot add items to extra SEC file for section.%1% of %2%",
    "Section.%1% of %2% has a corrupted SEC",
    "Error in writing to extra SEC file for section.%1% of %2%"};

/// The attribute record of feature `number`: the main table's up to the main count, the extra
/// table's beyond. False when it cannot be read.
[[nodiscard]] bool read_attributes(const RouteSystemRecord& record, std::int32_t number,
                                   std::span<char> into);

/// Appends a feature (`stamp`, 0, `carried`, 0) with `row` as the next record of the extra table,
/// made on first use; its number, or 0 without a table to extend.
[[nodiscard]] std::int32_t append_feature(RouteSystemRecord& record, std::span<char> row,
                                          std::int32_t carried, std::int32_t stamp,
                                          const RouteSystemTexts& texts);

}  // namespace zor::channels
