// The record that the region routines share, private to the region family.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "display/channels/manager/channel_class.h"
#include "display/channels/manager/feature_history.h"
#include "display/channels/manager/feature_stamps.h"
#include "display/channels/manager/feature_symbols.h"
#include "display/channels/manager/table_unit.h"
#include "display/channels/points/box_table.h"
#include "platform/vkbase/bitmaps.h"
#include "platform/vkfeat/features/feature_files.h"
#include "platform/vkfeat/tables/item.h"

namespace zor::channels {

using RegionWords = FeatureStamps;

struct RegionChannelRecord {
  OpenWord open_word = OpenWord::free;
  std::string coverage;
  std::string subclass;
  std::vector<RegionWords> regions;  ///< by region number from 1

  TableUnit table;  ///< the subclass's region attribute table
  TableUnit extra;  ///< what was appended; region n > main_count is its record n - main_count
  std::int32_t main_count = 0;
  std::int32_t record_length = 0;
  std::optional<ItemDescriptor> number_item;  ///< SUBCLASS#
  std::optional<ItemDescriptor> id_item;      ///< SUBCLASS-ID
  std::optional<ItemDescriptor> object_id;    ///< OBJECT__ID
  std::int32_t highest_id = 0;
  std::int32_t live_count = 0;

  Owned<RegionChannel> members;             ///< the subclass's cross-reference, or none
  std::int32_t member_count = 0;            ///< entries of `members`
  std::vector<RegionMember> extra_members;  ///< entry member_count + j is extra_members[j - 1]

  Owned<PolygonChannel> outlines;  ///< the subclass's region polygon file, or none
  bool outlines_suspended = false;
  std::int32_t outline_count = 0;
  std::map<std::int32_t, Polygon> extra_outlines;  ///< by region number
  std::int32_t highest_extra_outline = 0;
  std::int32_t outline_in_progress = 0;  ///< the region whose list `RGTPPM` continues

  std::optional<BoxTable> boxes;  ///< only when made with option 1
  std::int32_t pmt = 0;
  std::int32_t smt = 0;
  std::int32_t polygon_channel = 0;
  std::int32_t fallback_polygons = 0;
  std::int32_t arc_channel = 0;
  std::int32_t label_channel = 0;
  bool polygon_topology = false;
  std::int32_t polygon_stamp = 1;
  std::int32_t arc_stamp = 1;

  SymbolSettings symbols;
  std::int32_t cached_id = -1;
  bool flag = false;  ///< arcs with one polygon on both sides are no part of a drawn outline
  HistoryHighlight history;
  std::int32_t edit_stamp = 1;
  std::int32_t last_stamp = 0;
  Owned<Bitmap> selection;
  Owned<Bitmap> filter;

  std::int32_t cursor = 0;  ///< the walk's next cross-reference entry
  std::int32_t walked_region = 0;
  std::int32_t walked_channel = 0;
  std::int32_t walk_mode = 0;
  std::int32_t open_count = 0;

  [[nodiscard]] std::int32_t region_count() const {
    return static_cast<std::int32_t>(regions.size());
  }
  [[nodiscard]] std::int32_t member_total() const {
    return member_count + static_cast<std::int32_t>(extra_members.size());
  }
  [[nodiscard]] RegionWords* words_of(std::int32_t number) {
    return number >= 1 && number <= region_count() ? &regions[number - 1] : nullptr;
  }
};

ChannelClass<RegionChannelRecord>& region_class();

/// Writes the channel's record into the coverage's file of channel states.
void OOPRGT(const RegionChannelRecord& record);

}  // namespace zor::channels
